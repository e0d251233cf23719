/*
 * Copies a silent oscillator's phase and increment into a row per place and marks it held; held
 * phases of playing voices move on four lanes at a time until reclaimed.
 */
#include "engine/silent_phases.h"

#include "dsp/audio_oscillators.h"

void VX_SilentPhases::Lend(int place, int voice, const VX_BlepOscOff& osc)
{
  const int lane = Lane(place, voice);
  mPhase[lane] = osc.Phase();
  mIncrement[lane] = osc.Increment();
  mHeld |= 1u << lane;
}

void VX_SilentPhases::Reclaim(int place, int voice, VX_BlepOscOff& osc)
{
  const int lane = Lane(place, voice);
  osc.SetPhase(mPhase[lane]);
  mHeld &= ~(1u << lane);
}

void VX_SilentPhases::Advance(unsigned voices)
{
  static_assert(kVoices == 8, "a place's voices are two groups of four");
  // Repeats the 8-bit voice mask in each place's row: voices 0b101 select bits 0, 2, 8, 10, 16 and
  // 18.
  const unsigned lanes = mHeld & (voices * 0x010101u);
  for (int first = 0; first < kPlaces * kVoices; first += 4)
  {
    const unsigned four = (lanes >> first) & 0xFu;
    if (four == 0) continue;
    float* const phase = mPhase + first;
    const VX_Float4 was = VX_Float4::Load(phase);
    VX_Float4 moved = VX_BlepOscOff::AdvancePhase(was, VX_Float4::Load(mIncrement + first));
    // A voice that did not play keeps its phase, as its oscillator would.
    if (four != 0xFu) moved = Select(LaneMask(four), moved, was);
    moved.Store(phase);
  }
}

/*
 * Works out every voice's control lanes four voices at a time, with the four-lane vector type.
 * RouteSources turns each voice's envelopes, LFOs and ramps into modulation amounts.
 * UpdateControls then adds those amounts to base pitches, drift and parameters to give oscillator
 * pitches, waveform parameters and cutoffs. It reads RouteSources' rows, so it must follow it in
 * each sample. UpdateControls only ever ORs bits into retune and refilter, and it skips any group
 * of four whose lane bits are all clear.
 */
#include "engine/voice_controls.h"

#include "dsp/float4.h"

#include "engine/engine_settings.h"
#include "engine/param_ids.h"
#include "engine/param_slot.h"

namespace
{
VX_Float4 Current(const VX_ParamSlot* slots, int index)
{
  return slots[index].current;
}

VX_Float4 Target(const VX_ParamSlot* slots, int index)
{
  return slots[index].target;
}
} // namespace

void VX_VoiceControls::RouteSources(const VX_EngineSettings& s, const VX_ParamSlot* slots,
                                    unsigned lanes)
{
  // For example, lanes 0b00100000 gives 0 for first 0 (skipped) and four 0b0010 for first 4, so
  // only lane 5 of the second group is written.
  for (int first = 0; first < kVoices; first += 4)
    if (const unsigned four = (lanes >> first) & 0xFu) RouteFour(s, slots, first, four);
}

void VX_VoiceControls::UpdateControls(const VX_EngineSettings& s, const VX_ParamSlot* slots,
                                      unsigned lanes)
{
  for (int first = 0; first < kVoices; first += 4)
    if ((lanes >> first) & 0xFu) UpdateFour(s, slots, first);
  const float resonance = slots[kFilterResonance].current;
  // Resonance is one value for all voices, so a change marks every voice's filter, not just those
  // in lanes.
  if (DifferingLanes(resonance, mResonance)) refilter = ~0u;
  mResonance = resonance;
}

void VX_VoiceControls::RouteFour(const VX_EngineSettings& s, const VX_ParamSlot* slots, int first,
                                 unsigned lanes)
{
  const auto current = [slots](int index) { return Current(slots, index); };
  const auto in = [first](const float* row) { return VX_Float4::Load(row + first); };

  const VX_Float4 lfo1 = in(this->lfo1);
  // LFO2 is shared by all voices and comes from the slot the voice manager writes each sample, so
  // all four lanes get the same value.
  const VX_Float4 lfo2 = Target(slots, kSlotLfo2Output);
  VX_Float4 src[kNumSources];
  src[kSourceNone] = 0.0f;
  src[kSourceLfo1] = lfo1;
  src[kSourceLfo2] = lfo2;
  // Averaging keeps the sum within one LFO's range.
  src[kSourceLfo1PlusLfo2] = (lfo2 + lfo1) * 0.5f;
  src[kSourceAmpEnvelope] = in(ampEnvelope);
  src[kSourceFilterEnvelope] = in(filterEnvelope);
  // The ramp runs 0 .. 0.5, so doubling gives 0 .. 1; a ramp of 0.25 gives 0.5.
  src[kSourceLfo1Delay] = VX_Float4(2.0f) * in(lfo1Ramp);
  src[kSourceLfo2Delay] = s.lfo2DelayLevel;
  src[kSourceCutoff] = current(kFilterCutoff);

  // The wheel, then aftertouch, scale an LFO source or open the cutoff.
  const auto applyDestination = [&src](int destination, VX_Float4 amount)
  {
    if (destination == kDestinationLfo1)
      src[kSourceLfo1] = src[kSourceLfo1] * amount;
    else if (destination == kDestinationLfo1PlusLfo2)
      src[kSourceLfo1PlusLfo2] = src[kSourceLfo1PlusLfo2] * amount;
    else if (destination == kDestinationCutoff)
      src[kSourceCutoff] += amount;
  };
  // The wheel goes first: if both it and aftertouch pick an LFO source, their amounts multiply; if
  // both pick the cutoff, they add.
  applyDestination(s.modWheelDestination, current(kModWheel));
  applyDestination(s.aftertouchDestination, current(kSlotAftertouchAmount));

  // A voice that did not play this sample keeps what it last played with: a note it starts
  // restarts its oscillators at those amounts.
  const VX_Float4 played = LaneMask(lanes);
  const auto out = [first, played](VX_Float4 value, float* row)
  { Select(played, value, VX_Float4::Load(row + first)).Store(row + first); };
  out(src[s.osc1PitchModSource] * current(kOsc1FreqMod), osc1PitchMod);
  out(src[s.osc1ParamModSource] * current(kOsc1ParamMod), osc1ParamMod);
  out(src[s.osc2PitchModSource] * current(kOsc2FreqMod), osc2PitchMod);
  out(src[s.osc2ParamModSource] * current(kOsc2ParamMod), osc2ParamMod);
  // The filter envelope always acts through "Filter Envelope", whatever the source.
  out(src[s.filterModSource] * current(kFilterMod) +
          current(kFilterEnvelope) * src[kSourceFilterEnvelope],
      filterMod);
  out(src[kSourceCutoff], cutoffSource);
}

void VX_VoiceControls::UpdateFour(const VX_EngineSettings& s, const VX_ParamSlot* slots, int first)
{
  const auto current = [slots](int index) { return Current(slots, index); };
  const auto target = [slots](int index) { return Target(slots, index); };
  const auto in = [first](const float* row) { return VX_Float4::Load(row + first); };
  // Stores a result and marks the lanes where it changed.
  const auto out = [first](VX_Float4 value, float* row, int& changed)
  {
    changed |= DifferingLanes(value, VX_Float4::Load(row + first));
    value.Store(row + first);
  };

  VX_Float4 base1, base2, baseSub;
  // The glides give each oscillator its own base; otherwise all three share the note pitch plus
  // the pitch offset.
  if (s.PitchesFollowGlides())
  {
    base1 = in(glidePitch1);
    base2 = in(glidePitch2);
    baseSub = in(glidePitchSub);
  }
  else
  {
    base1 = base2 = baseSub = target(kSlotPitchOffset) + in(notePitch);
  }

  // Key tracking pivots on note 48.
  const VX_Float4 keyTracking = (base1 - VX_Float4(0.375f)) * slots[kFilterKeyTracking].Raw();
  const VX_Float4 scale1 = target(kOsc1Scale);
  const VX_Float4 drift1 = in(drift[0]);
  const VX_Float4 mod1 = in(osc1PitchMod);
  int retuned = 0, refiltered = 0;
  out(drift1 + base1 + mod1 + current(kOsc1Freq) + scale1, pitchOsc1, retuned);
  // The sub follows oscillator 1's drift, modulation and scale plus its octave, but not oscillator
  // 1's own frequency.
  out(drift1 + baseSub + mod1 + scale1 + target(kSubOctave), pitchSub, retuned);
  out(base2 + in(drift[1]) + in(osc2PitchMod) + current(kOsc2Freq) + target(kOsc2Scale), pitchOsc2,
      retuned);
  // A changed waveform parameter also marks retune, as it is applied when the voice retunes its
  // oscillators.
  out(current(kOsc1Param) + in(osc1ParamMod), paramOsc1, retuned);
  out(current(kOsc2Param) + in(osc2ParamMod), paramOsc2, retuned);
  out(in(drift[2]) + in(cutoffSource) + keyTracking + in(filterMod), cutoff, refiltered);
  // retuned is the four-lane change mask, shifted to the group's voice bits; the voices themselves
  // clear these bits.
  retune |= static_cast<unsigned>(retuned) << first;
  refilter |= static_cast<unsigned>(refiltered) << first;
}

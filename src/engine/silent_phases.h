#pragma once
// The phases of the voices' silent oscillators, one lane per voice in a row per oscillator
// place, moved on for every sounding voice in one pass. A silent oscillator only runs its phase,
// which nobody hears but a later restart or waveform switch reads; so while a voice plays it
// lends the phase here, and it takes the phase back before anything else reads or changes it.
//
// Audio thread only.

class VX_BlepOscOff;

class VX_SilentPhases
{
public:
  static constexpr int kVoices = 8;
  static constexpr int kPlaces = 3; // osc1, osc2, sub

  /** Holds the phase of osc, the silent oscillator in voice's place, at osc's increment. */
  void Lend(int place, int voice, const VX_BlepOscOff& osc);
  /** Puts the held phase back into osc, and holds it no longer. */
  void Reclaim(int place, int voice, VX_BlepOscOff& osc);
  /** One host sample of every phase held for the voices whose bits are set. */
  void Advance(unsigned voices);

private:
  static int Lane(int place, int voice) { return place * kVoices + voice; }

  alignas(16) float mPhase[kPlaces * kVoices] = {};
  alignas(16) float mIncrement[kPlaces * kVoices] = {};
  unsigned mHeld = 0; // bit Lane(place, voice): the bank holds that phase
};

#pragma once
// The per-sample control values of every voice, one lane per voice (structure of arrays): what
// each voice's envelopes, LFO1, glides and drift give, and what the modulation routing makes of
// it for its oscillators and filter. The routing is the same for every voice, so one pass works
// it out for four voices at a time, each lane with the bits the voice would compute alone.
//
// Audio thread only.

struct VX_EngineSettings;
struct VX_ParamSlot;

class VX_VoiceControls
{
public:
  static constexpr int kVoices = 8;

  /** Modulation sources in the numbering of the source parameters, plus the cutoff value. */
  enum ESource
  {
    kSourceNone = 0,
    kSourceLfo1,
    kSourceLfo2,
    kSourceLfo1PlusLfo2,
    kSourceAmpEnvelope,
    kSourceFilterEnvelope,
    kSourceLfo1Delay,
    kSourceLfo2Delay,
    kSourceCutoff,
    kNumSources
  };

  /** Works out the modulation amounts of the voices whose bits are set in lanes from their
   *  sources; every other lane keeps the amounts of the last sample its voice played. */
  void RouteSources(const VX_EngineSettings& s, const VX_ParamSlot* slots, unsigned lanes);
  /** The oscillator pitches and parameters and the filter cutoffs of the voices whose bits are
   *  set in lanes (other lanes of the same four may change too), from their modulation amounts.
   *  The base pitches come from the lanes' glides when the settings play one voice or
   *  arpeggiate, else from the lanes' note pitches and the pitch offset. */
  void UpdateControls(const VX_EngineSettings& s, const VX_ParamSlot* slots, unsigned lanes);

  // Written by each voice: its note pitch when a note starts, its drift when that moves, the rest
  // every sample before RouteSources.
  alignas(16) float notePitch[kVoices] = {};
  alignas(16) float glidePitch1[kVoices] = {}; // the base pitches from the glides
  alignas(16) float glidePitch2[kVoices] = {};
  alignas(16) float glidePitchSub[kVoices] = {};
  alignas(16) float lfo1[kVoices] = {};
  alignas(16) float lfo1Ramp[kVoices] = {}; // LFO1's delay ramp, 0 .. 0.5
  alignas(16) float ampEnvelope[kVoices] = {};
  alignas(16) float filterEnvelope[kVoices] = {};
  alignas(16) float drift[3][kVoices] = {}; // osc1 and sub pitch, osc2 pitch, cutoff

  // Results of RouteSources.
  alignas(16) float osc1PitchMod[kVoices] = {};
  alignas(16) float osc1ParamMod[kVoices] = {};
  alignas(16) float osc2PitchMod[kVoices] = {};
  alignas(16) float osc2ParamMod[kVoices] = {};
  alignas(16) float filterMod[kVoices] = {};
  alignas(16) float cutoffSource[kVoices] = {}; // "Filter Cutoff", opened by wheel or aftertouch

  // Results of UpdateControls.
  /** Bit v: lane v's oscillator pitches or parameters changed since its voice last tuned its
   *  oscillators to them; a voice sets its own bit when anything else retunes them. */
  unsigned retune = ~0u;
  /** Bit v: lane v's cutoff, or the resonance, changed since its voice last set its filter to
   *  them; a voice sets its own bit when anything else touches its filter. */
  unsigned refilter = ~0u;
  alignas(16) float pitchOsc1[kVoices] = {};
  alignas(16) float pitchOsc2[kVoices] = {};
  alignas(16) float pitchSub[kVoices] = {};
  alignas(16) float paramOsc1[kVoices] = {};
  alignas(16) float paramOsc2[kVoices] = {};
  alignas(16) float cutoff[kVoices] = {};

private:
  float mResonance = 0.0f; // the "Filter Resonance" of the last update
  void RouteFour(const VX_EngineSettings& s, const VX_ParamSlot* slots, int first, unsigned lanes);
  void UpdateFour(const VX_EngineSettings& s, const VX_ParamSlot* slots, int first);
};

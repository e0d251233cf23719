#pragma once
// Integer and flag settings copied out of the parameters so that voices read them cheaply.

#include <cstdint>

// The list entries the engine compares, by their parameter's list index.

/** "Filter Type". */
enum EFilterType : int32_t
{
  kFilterLP1 = 0,
  kFilterLP2,
  kFilterBP
};

/** "Unison Voices": real lanes per voice, then the voice-emulation ensemble modes. */
enum EUnisonMode : int32_t
{
  kUnison1 = 0,
  kUnison2,
  kUnison4,
  kUnison6,
  kEmulation4,        // "4 Voice Emulation (Low CPU)"
  kEmulation8,        // "8 Voice Emulation (Low CPU)"
  kUnison6Emulation8, // "6 Voices * 8 Voice Emulation"
};

/** "Mod Wheel Destination" and "Aftertouch Destination". */
enum EModDestination : int32_t
{
  kDestinationNone = 0,
  kDestinationLfo1,
  kDestinationLfo2,
  kDestinationLfo1PlusLfo2,
  kDestinationCutoff
};

/** "Glide Mode". */
enum EGlideMode : int32_t
{
  kGlideOff = 0,
  kGlideAuto,
  kGlideAutoRetrigger,
  kGlideOn
};

/** "ARP Pitch To": which oscillators follow the arpeggiator. */
enum EArpPitchTo : int32_t
{
  kPitchToAll = 0,
  kPitchToOsc1AndSub,
  kPitchToOsc1AndOsc2,
  kPitchToOsc2
};

struct VX_EngineSettings
{
  float sampleRateRatio = 1.0f; // 44100 / sample rate
  bool filterDriveActive = false;
  int32_t filterType = 0;  // EFilterType
  int32_t unisonMode = 0;  // EUnisonMode
  int32_t unisonCount = 1; // 1, 2, 4 or 6 lanes
  int32_t delayType = 0;   // 0..5
  int32_t osc1Type = 0;    // 0..5
  int32_t osc2Type = 0;
  int32_t subType = 0;  // 0..2
  int32_t lfo1Type = 0; // 0..7
  int32_t lfo2Type = 0;
  float lfo2DelayLevel = 0.0f; // 0..1, written every sample
  // Modulation sources in the shared 0..7 numbering.
  int32_t osc1PitchModSource = 0;
  int32_t osc1ParamModSource = 0;
  int32_t osc2PitchModSource = 0;
  int32_t osc2ParamModSource = 0;
  int32_t filterModSource = 0;
  bool lfo1Heard = false;            // a route above reads LFO1 (alone or with LFO2)
  int32_t modWheelDestination = 0;   // EModDestination
  int32_t aftertouchDestination = 0; // EModDestination
  bool highQuality = false;
  bool arpOn = false;
  int32_t arpMode = 0;           // 0..6
  int32_t arpPitchTo = 0;        // EArpPitchTo
  float arpTransposition = 0.0f; // pitch units, written by the arpeggiator every sample
  bool oscRestart = false;
  bool lfo1Restart = false;
  bool lfo2Restart = false;
  bool sustainDown = false;
  int32_t arpRange = 0;  // 0..3
  int32_t polyphony = 1; // 1..8
  float lastTempo = 1.0f;
  int32_t glideMode = 0; // EGlideMode
  float sampleRate = 0.0f;

  /** Whether the oscillators' base pitches come from the glides (one voice, or the
   *  arpeggiator), else from the notes and the pitch offset. */
  bool PitchesFollowGlides() const { return polyphony == 1 || arpOn; }
};

#pragma once
// One synthesizer voice: note, gate and pitch; glides, envelopes, LFO1 and drift; and the signal
// path of oscillators, mixer, de-click cross-fade and filter at four times the host rate.
//
// Audio thread only.

#include "dsp/add_xor_random.h"
#include "dsp/filters.h"
#include "engine/drift.h"
#include "engine/envelope.h"
#include "engine/glide.h"
#include "engine/lfo_set.h"
#include "engine/osc_slot.h"
#include "engine/silent_phases.h"
#include "engine/voice_controls.h"

#include <array>
#include <limits>

struct VX_EngineSettings;
struct VX_ParamSlot;

class VX_Voice
{
public:
  static constexpr int kBlock = VX_BlepOsc::kBlockSize; // oversampled samples per host sample
  static constexpr int kTailSize = 1024;
  static constexpr int kMaxLanes = VX_BlepOsc::kMaxLanes;

  enum EOscillator
  {
    kOsc1 = 0,
    kOsc2,
    kSub,
    kNumOscillators
  };

  VX_Voice() = default;
  VX_Voice(const VX_Voice&) = delete;
  VX_Voice& operator=(const VX_Voice&) = delete;

  static constexpr int kNumFilterTypes = 3;

  void Init(const VX_ParamSlot* slots, const VX_EngineSettings* settings, VX_FilterDrive& drive);
  /** Puts the voice's filters into the banks the voices share (one per type), its control
   *  values into the voices' controls and its silent oscillators' phases into their bank, as
   *  lane voice, so that one pass each filters, works out the controls of and moves the silent
   *  phases of every voice without gathering their states. */
  void AttachToLanes(std::array<VX_LadderBank, kNumFilterTypes>& banks, VX_VoiceControls& controls,
                     VX_SilentPhases& silentPhases, int voice);
  void SetSampleRate(float rate);

  /** Starts note (pitchTo: the note for oscillators not following the arpeggiator, -1 = note). */
  void NoteOn(int note, int velocity, int pitchTo);
  /** Restarts the envelopes toward their velocity peaks, from 0 when resetLevels. */
  void Trigger(bool resetLevels);
  /** A sequencer step retransposes the held chord: envelopes restart unless the glide mode keeps
   *  them, and without glide the pitch jumps to the new transposition. */
  void RetriggerForStep(float transposition);
  /** Key up: gate off and both envelopes into release. */
  void Release();
  /** Applies parameter or internal slot index; raw is the real value, target the slot target. */
  void SetVoiceParameter(int index, float raw, float target);
  /** Swaps an oscillator for the silent one (or back) when its level becomes 0 (or positive). */
  void SetOscillatorEnabled(EOscillator which, bool enabled);
  /** Silences at once and forgets every running state (a state load). */
  void Reset();

  // One host sample, in four steps so that the voice manager can route the modulation of, and
  // filter, all voices in one pass each:
  /** Envelopes, LFO1 and glides into the voice's lane of the controls. */
  void UpdateSources();
  /** Oscillators with the pitches and parameters the controls give, mixer and de-click fade,
   *  mixed straight into the active filter's block(s) in its bank (channel B alone when unison
   *  is off). */
  void RenderUnfiltered();
  /** Adds the filtered block(s) times the amplitude envelope into the four-sample mix buffers;
   *  into the left one alone when unison is off, as the mix is then one channel. */
  void AddFiltered(float* __restrict mixLeft, float* __restrict mixRight);
  /** Brings the drive record shared by every voice's LP2 filter to drive amount d. */
  void UpdateDrive(float d) { mFilterLP2.UpdateDrive(d); }
  /** Control-rate step of the drift generators. */
  void UpdateDrift(float amount);

  bool IsActive() const { return mActive; }
  bool Gate() const { return mGate; }
  int Note() const { return mNote; }
  float Pitch() const { return mPitch; }
  float LastAmplitude() const { return mLastAmplitude; }
  const VX_Envelope& AmpEnvelope() const { return mAmpEnv; }
  const VX_Envelope& FilterEnvelope() const { return mFilterEnv; }
  const VX_Glide& GlideA() const { return mGlideA; }
  /** The filter of the type chosen; its bank's lane for this voice holds the voice's mix. */
  VX_FilterBase& ActiveFilter() { return *mFilters[mFilterType]; }

private:
  float Target(int index) const;
  float Raw(int index) const;
  float Current(int index) const;
  VX_OscSlot& Slot(EOscillator which);
  /** The waveform parameter the oscillator plays with now. */
  float OscParam(EOscillator which) const;
  void BindMixBlocks();

  void OweLfo1Tick(float rate);
  /** Advances LFO1 by the ticks owed to it; before anything else touches it. */
  void PayLfo1Ticks();
  /** The base pitches of the oscillators, stepped toward by the glides, into the controls. */
  void StepGlides();
  /** The controls of this voice alone, between samples (a restart tunes the oscillators). */
  void UpdateControls();
  void PublishDrift();
  /** Every call from outside the per-sample path starts here: the silent oscillators take
   *  their phases back from the bank, so that the call sees and may change them, and the next
   *  sample tunes the oscillators and sets the filter even if the controls stay the same, as
   *  the call may have swapped or retuned one. */
  void BeginEvent();
  /** The phases of the silent oscillators into the bank, which moves them on while the voice
   *  plays; and back. */
  void LendSilentPhases();
  void ReclaimSilentPhases();
  void SetOscillatorPitches();
  void SetLanePitches(int laneCount);
  void RenderOscillators(int laneCount);
  /** One host sample of every oscillator of a single lane but the silent ones whose phases the
   *  bank holds. */
  void RenderAudibleOscillators();
  void MixMono(float noise, float* __restrict out);
  void MixLanes(int laneCount, float noiseLeft, float noiseRight, float* __restrict left,
                float* __restrict right);
  void CrossFade(float* __restrict block, float* __restrict tail, int& index);
  void RenderMono();
  void RenderUnison();

  // Restarts: a fresh note cross-fades from a short tail of the old sound.
  void RestartOscillators(bool keepPhase);
  void CaptureTail();
  void TakeSnapshots(EOscillator which);
  void RestartFresh(EOscillator which, float offset, int laneCount);
  void RestartAgainst(EOscillator which, EOscillator reference, float offset);

  const VX_ParamSlot* mSlots = nullptr;
  const VX_EngineSettings* mSettings = nullptr;

  // Note and allocation state.
  bool mActive = false;
  bool mGate = false;
  int mNote = -1;
  float mLastAmplitude = 0.0f;
  float mPitch = 0.0f;       // pitch units, 0..1
  float mSecondPitch = 0.0f; // pitch units, -1..1
  float mVelocity = 0.0f;    // MIDI velocity / 128
  VX_Glide mGlideA;
  VX_Glide mGlideB;
  VX_Envelope mAmpEnv;
  VX_Envelope mFilterEnv;
  VX_Envelope mLfo1Ramp;

  // Modulation.
  VX_VoiceControls* mControls = nullptr;
  VX_SilentPhases* mSilentPhases = nullptr;
  unsigned mPlacesInBank = 0; // bit k: the bank holds the phase of oscillator k, which is silent
  int mLane = 0;              // in the controls and the filter banks
  // The amplitude envelope this sample, also in the controls' lane; the mix reads this copy,
  // which is cheaper to reach.
  float mAmplitude = 0.0f;
  VX_LfoSet mLfo1;
  // Unheard LFO1 ticks not yet made, at rate mLfo1OwedRate; a waveform without a shortcut makes
  // them one by one, so they are paid before they add up to a noticeable burst.
  static constexpr int kMaxOwedLfoTicks = 1024;
  int mLfo1Owed = 0;
  float mLfo1OwedRate = std::numeric_limits<float>::quiet_NaN();
  VX_Drift mDrift[3]; // osc1 and sub pitch, osc2 pitch, cutoff

  // The waveform parameters the oscillators last played with.
  float mOsc1Param = 0.0f, mOsc2Param = 0.0f;

  VX_MainOscSlot mOsc1;
  VX_MainOscSlot mOsc2;
  VX_SubOscSlot mSub;
  // Per oscillator: the main state and the six lanes as cycle positions, the references of
  // phase-locked restarts; and the whole state kept across a tail capture.
  VX_OscState mSnapshots[kNumOscillators][kMaxLanes + 1];
  VX_OscState mCaptureStates[kNumOscillators];

  VX_Filter18dBLP_Smooth mFilterLP1;
  VX_Filter18dBLP_Raw mFilterLP2;
  VX_Filter18dBBP_Smooth mFilterBP;
  std::array<VX_FilterBase*, kNumFilterTypes> mFilters{&mFilterLP1, &mFilterLP2, &mFilterBP};
  int mFilterType = 0;

  VX_AddXorRandom mNoise;

  // De-click cross-fade: the old sound's faded tail, added while the new sound fades in.
  alignas(16) float mTail[2][kTailSize] = {};
  int mTailIndex = 0;
  int mFadeCounter = 21;
  int mFadeLength = 20;

  // The active filter's blocks in its bank, which the mix goes into: channels A and B.
  float* mMixA = mFilterLP1.BlockA();
  float* mMixB = mFilterLP1.BlockB();
};

#pragma once
// The synthesis engine: parameter slots and their smoothing, the timed event queue, the block
// loop, and everything that makes sound.
//
// Thread contract: WriteParamValue and RequestReset may be called from any thread; every other
// member function belongs to the audio thread (or to setup while processing is stopped).

#include "dsp/audio_oscillators.h"
#include "dsp/cutoff_table.h"
#include "dsp/delay_effect.h"
#include "dsp/voice_ensemble.h"
#include "engine/engine_settings.h"
#include "engine/event_queue.h"
#include "engine/note_table.h"
#include "engine/param_slot.h"
#include "engine/tempo_sync.h"
#include "engine/voice_manager.h"

#include <array>
#include <atomic>
#include <cstdint>

class VX_Engine
{
public:
  enum ETempoSync
  {
    kSyncFx = 0,
    kSyncLfo1,
    kSyncLfo2,
    kSyncArp,
    kNumTempoSyncs
  };

  static constexpr float kSmoothingTimeMs = 150.0f;
  static constexpr float kOctave = 0.09375f;     // pitch units
  static constexpr float kSemitone = 0.0078125f; // pitch units
  static constexpr float kReferenceToneHz = 440.0f;
  static constexpr float kHighPassLowHz = 20.0f;
  static constexpr float kHighPassHighHz = 20000.0f;
  // The rates the engine renders at; SetSampleRate ignores any other.
  static constexpr float kMinSampleRate = 8000.0f;
  static constexpr float kMaxSampleRate = 768000.0f;

  VX_Engine();

  /** Any thread: a parameter's new real value; the next block dispatches it. */
  void WriteParamValue(int index, float value);
  /** Any thread: silence all voices with a short fade at the next block (after a state load). */
  void RequestReset() { mResetRequested.store(true, std::memory_order_release); }
  bool ResetRequested() const { return mResetRequested.load(std::memory_order_acquire); }

  /** Audio thread, processing stopped. Does nothing when the rate is unchanged or outside
   *  kMinSampleRate ... kMaxSampleRate (or not a number). */
  void SetSampleRate(float rate);
  /** Audio thread, processing stopped: silences every voice and effect and restarts their
   *  modulators; the next block starts every smoothed value at its target. A song rendered after
   *  a reset therefore sounds the same however long the instance ran before. */
  void Reset();
  /** Audio thread, processing stopped: the host's largest block, used to clamp MIDI offsets. */
  void SetMaxBlockSize(int frames) { mMaxBlockSize = frames; }
  /** Audio thread, before RenderBlock: follows the host tempo in the four tempo-synced settings. */
  void SetHostTempo(float bpm);
  /** Audio thread: queues one MIDI message for the coming block. */
  void QueueMidi(int offset, uint8_t status, uint8_t data1, uint8_t data2);
  /** Audio thread: renders frames sample pairs into outputs[0] and outputs[1]. */
  void RenderBlock(double* const* outputs, int frames);

  /** Audio thread: applies slot index with real value value in engine units. */
  void SetParameter(int index, float value);
  void NoteOn(int note, int velocity);
  void NoteOff(int note);
  void AllNotesOff();

  // Inspection.
  const VX_ParamSlot& Slot(int index) const { return mSlots[index]; }
  const VX_EngineSettings& Settings() const { return mSettings; }
  const NoteTable& Notes() const { return mVoices.Notes(); }
  const NoteTable& ArpNotes() const { return mVoices.ArpNotes(); }
  const VX_VoiceManager& Voices() const { return mVoices; }
  /** The arpeggiator's mode and sequence position (-1 before the first step of a play mode). */
  struct SequencerShown
  {
    int mode;
    int step;
  };
  /** Any thread: the sequencer as the last block left it, for the editor's display. */
  SequencerShown ShownSequencer() const
  {
    return {mShownArpMode.load(std::memory_order_relaxed),
            mShownSequenceStep.load(std::memory_order_relaxed)};
  }
  /** The arpeggiator; other threads touch only its step array (state loading, display). */
  VX_Arpeggiator& Arpeggiator() { return mVoices.Arpeggiator(); }
  const VX_Arpeggiator& Arpeggiator() const { return mVoices.Arpeggiator(); }
  const VX_DelayEffect& Delay() const { return mDelay; }
  float SampleRate() const { return mSampleRate; }
  float SmoothingCoefficient() const { return mSmoothingCoefficient; }
  int NumSmoothingSlots() const { return mNumSmoothing; }
  size_t NumQueuedEvents() const { return mEvents.Size(); }

private:
  // Slot writes in engine units.
  void Smoothed(int index, float target);
  void Instant(int index, float value);
  float Raw(int index) const { return mSlots[index].Raw(); }
  float Target(int index) const { return mSlots[index].target; }
  float Current(int index) const { return mSlots[index].current; }

  // Parameter routes: each parameter's engine-level action (engine_parameters.cpp).
  using Action = void (VX_Engine::*)(int index, float value);
  struct Route;
  static const Route kRoutes[];
  static const Route& RouteOf(int index);
  void ApplyEngineParameter(int index, float value);
  void SmoothPlain(int index, float value);
  void CopySetting(int index, float value);
  void CopyFlag(int index, float value);
  void SelectOscType(int index, float value);
  void SelectSubType(int index, float value);
  void SmoothOctaves(int index, float value);
  void SmoothSemitones(int index, float value);
  void SmoothPitchModDepth(int index, float value);
  void SmoothSubOctave(int index, float value);
  void SetTranspose(int index, float value);
  void SetDrift(int index, float value);
  void SmoothDetune(int index, float value);
  void SetUnisonVoices(int index, float value);
  void SelectFilterModSource(int index, float value);
  void SelectModSource(int index, float value);
  void RefreshLfo1Heard();
  void SmoothDrive(int index, float value);
  void SetFilterDriveActive(int index, float value);
  void RefreshMixer(int index, float value);
  void RefreshMixerTargets();
  void SetHighPassActive(int index, float value);
  void SmoothAttack(int index, float value);
  void SmoothDecay(int index, float value);
  void SmoothRelease(int index, float value);
  void SwitchLfo1Sync(int index, float value);
  void SwitchLfo2Sync(int index, float value);
  void SelectLfo1Type(int index, float value);
  void SelectLfo2Type(int index, float value);
  void SetLfo1Rate(int index, float value);
  void SetLfo2Rate(int index, float value);
  void SmoothLfo2Delay(int index, float value);
  void SelectLfo1Division(int index, float value);
  void SelectLfo2Division(int index, float value);
  void SelectSyncedRate(int syncSwitch, ETempoSync sync, float division, int rateSlot);
  void SelectDelayType(int index, float value);
  void SwitchFxSync(int index, float value);
  void SetFxTime(int index, float value);
  void SelectFxDivision(int index, float value);
  void SmoothFeedback(int index, float value);
  void SmoothDelayTone(int index, float value);
  void SmoothFxMix(int index, float value);
  void SmoothStereoWidth(int index, float value);
  void SetPolyphony(int index, float value);
  void SwitchArpSync(int index, float value);
  void SetArpRange(int index, float value);
  void SetArpMode(int index, float value);
  void SetArpTempo(int index, float value);
  void SelectArpDivision(int index, float value);

  // Block loop steps.
  void DispatchChangedSlots();
  void ApplyReset();
  /** Voices, effects, filters and fades back to silence, modulators to their start. */
  void ClearProcessingState();
  void AdvanceSmoothing();
  void ApplyEvent(const VX_EngineEvent& event);
  /** Resonance compensation, high-pass, ensemble, width, delay and volume on the voice sum. */
  void ApplyOutputChain(float& left, float& right);
  /** Whether, while no slot glides, the output chain gives the same output for the same input:
   *  no high-pass, ensemble or delay, which keep state, is in use. */
  bool OutputChainHoldsNoState() const;
  /** Frames from up to to (exclusive) as the last one, in settled silence (see RenderBlock). */
  void RepeatSilentFrames(double* const* outputs, int from, int to);
  float OutputGain();
  void HighPass(float& left, float& right);
  /** The voice-emulation modes: returns the volume factor that goes with the mode. */
  float EmulateVoices(float& left, float& right);
  void ApplyDelay(float& left, float& right);
  void ApplyDeclickFade(double* const* outputs, int frames);
  void DropPoisonedBlock(double* const* outputs, int frames);
  void AddReferenceTone(double* const* outputs, int frames);
  void SnapSmoothedSlots();

  std::array<VX_ParamSlot, kNumEngineSlots> mSlots;
  int mNumSmoothing = 0;
  std::array<uint8_t, kNumEngineSlots> mSmoothingList{};
  float mSmoothingCoefficient = 0.0f;
  // Starts unset so that the constructor's SetSampleRate(44100) computes every coefficient.
  float mSampleRate = 0.0f;
  int mMaxBlockSize = 1;
  float mLastTempo = 1.0f;
  float mLastOutput[2] = {};
  float mDeclickGain = 0.0f;
  float mDeclickSource[2] = {};
  float mToneGain = 0.0f;
  std::atomic<bool> mResetRequested{false};
  std::atomic<int32_t> mShownArpMode{0};
  std::atomic<int32_t> mShownSequenceStep{0};

  VX_EngineSettings mSettings;
  VX_EventQueue mEvents;
  std::array<VX_TempoSync, kNumTempoSyncs> mTempoSyncs;
  VX_VoiceManager mVoices;
  VX_CutoffTable mHighPass[2];
  VX_VoiceEnsemble mEnsemble;
  VX_DelayEffect mDelay;
  VX_BlepOscTri mReferenceTone;
};

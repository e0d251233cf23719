#include "engine/engine.h"

#include "dsp/smoothing.h"
#include "engine/param_ids.h"

#include <algorithm>
#include <cmath>

VX_Engine::VX_Engine()
{
  mVoices.Init(mSlots.data(), &mSettings);
  SetSampleRate(44100.0f);
}

// --- Slots ----------------------------------------------------------------------------------

void VX_Engine::WriteParamValue(int index, float value)
{
  VX_ParamSlot& slot = mSlots[index];
  if (slot.hasValue.load(std::memory_order_relaxed) && slot.Raw() == value) return;
  slot.raw.store(value, std::memory_order_relaxed);
  slot.hasValue.store(1, std::memory_order_relaxed);
  // Release: whoever sees the flag also sees the raw value written before it.
  slot.changed.store(1, std::memory_order_release);
}

void VX_Engine::Smoothed(int index, float target)
{
  VX_ParamSlot& slot = mSlots[index];
  slot.target = target;
  // An infinite or NaN value could never glide back: it starts again at the new target.
  if (!std::isfinite(slot.current)) slot.current = target;
  slot.smoothing = 1;
  slot.snapThreshold = std::max(0.001f * target, VX_ParamSlot::kMinSnapThreshold);
}

void VX_Engine::Instant(int index, float value)
{
  VX_ParamSlot& slot = mSlots[index];
  slot.target = value;
  slot.current = value;
}

void VX_Engine::SetParameter(int index, float y)
{
  ApplyEngineParameter(index, y);
  const float target = mSlots[index].target;
  for (int v = 0; v < VX_VoiceManager::kNumVoices; ++v)
    mVoices.Voice(v).SetVoiceParameter(index, y, target);
}

// --- Setup ----------------------------------------------------------------------------------

void VX_Engine::SetSampleRate(float rate)
{
  if (rate == mSampleRate || !(rate >= kMinSampleRate && rate <= kMaxSampleRate)) return;
  mSampleRate = rate;
  mSettings.sampleRate = rate;
  mSettings.sampleRateRatio = 44100.0f / rate;
  mLastTempo = 1.0f; // the next block re-pushes the host tempo
  mSmoothingCoefficient = OnePoleCoefficient(kSmoothingTimeMs, rate);
  mVoices.SetSampleRate(rate);
  for (VX_CutoffTable& highPass : mHighPass)
    highPass.SetRange(rate, kHighPassLowHz, kHighPassHighHz);
  mReferenceTone.SetSampleRate(rate);
  mReferenceTone.SetFrequency(kReferenceToneHz);
  mDelay.SetSampleRate(rate);
  mEnsemble.SetSampleRate(rate);
}

void VX_Engine::SetHostTempo(float bpm)
{
  if (bpm == mLastTempo) // a NaN always differs
    return;
  mLastTempo = bpm;
  mSettings.lastTempo = bpm;
  for (VX_TempoSync& sync : mTempoSyncs)
    if (sync.Tempo() != bpm)
    {
      sync.SetTempo(bpm);
      sync.Recompute();
    }
  SetParameter(kLfo1FreqSynced, Raw(kLfo1FreqSynced));
  SetParameter(kLfo2FreqSynced, Raw(kLfo2FreqSynced));
  SetParameter(kFxTimeSynced, Raw(kFxTimeSynced));
  SetParameter(kArpTempoSynced, Raw(kArpTempoSynced));
}

// --- MIDI -----------------------------------------------------------------------------------

void VX_Engine::QueueMidi(int offset, uint8_t status, uint8_t data1, uint8_t data2)
{
  if (offset >= mMaxBlockSize) offset = mMaxBlockSize - 1;

  VX_EngineEvent event{offset, 0, 0.0f, -1};
  switch (status >> 4)
  {
  case VX_EngineEvent::kNoteOff:
  case VX_EngineEvent::kNoteOn:
    event.kind = status >> 4;
    event.data = data1;
    event.value = static_cast<float>(data2);
    break;
  case 11: // control change
    if (data1 == 1)
      event.kind = VX_EngineEvent::kModWheel;
    else if (data1 == 64)
      event.kind = VX_EngineEvent::kSustain;
    else
      return;
    event.value = data2 / 127.0f;
    break;
  case VX_EngineEvent::kChannelPressure:
    event.kind = VX_EngineEvent::kChannelPressure;
    event.value = data1 / 127.0f;
    break;
  case VX_EngineEvent::kPitchBend:
    // 14-bit wheel to 0 .. just below 1, centre 0.5.
    event.kind = VX_EngineEvent::kPitchBend;
    event.value = ((((data2 - 64) * 128 + data1) / 8192.0f) + 1.0f) * 0.5f;
    break;
  default: // polyphonic pressure, program change, system messages
    return;
  }
  mEvents.Push(event);
}

void VX_Engine::NoteOn(int note, int velocity)
{
  mVoices.NoteOn(note, velocity);
}

void VX_Engine::NoteOff(int note)
{
  mVoices.NoteOff(note);
}

void VX_Engine::AllNotesOff()
{
  mVoices.AllNotesOff();
}

void VX_Engine::ApplyEvent(const VX_EngineEvent& event)
{
  switch (event.kind)
  {
  case VX_EngineEvent::kNoteOn:
    if (event.value == 0.0f)
      NoteOff(event.data);
    else
      NoteOn(event.data, static_cast<int>(event.value));
    break;
  case VX_EngineEvent::kNoteOff:
    NoteOff(event.data);
    break;
  case VX_EngineEvent::kPitchBend:
    // Pitch units: the wheel's full travel is +-(range entry + 1) semitones.
    Smoothed(kSlotPitchBend,
             (Target(kPitchBendRange) + 1.0f) * (1.0f / 64.0f) * (event.value - 0.5f));
    break;
  case VX_EngineEvent::kChannelPressure:
    Smoothed(kSlotAftertouchAmount, event.value * Target(kAftertouch));
    break;
  case VX_EngineEvent::kModWheel:
    Smoothed(kModWheel, event.value);
    break;
  case VX_EngineEvent::kSustain:
  {
    const bool wasDown = mSettings.sustainDown;
    mSettings.sustainDown = event.value > 0.5f;
    if (wasDown && !mSettings.sustainDown) mVoices.ReleaseSustainedNotes();
    break;
  }
  default:
    break;
  }
}

// --- Block loop -----------------------------------------------------------------------------

void VX_Engine::DispatchChangedSlots()
{
  mNumSmoothing = 0;
  for (int index = 0; index < kNumEngineSlots; ++index)
  {
    VX_ParamSlot& slot = mSlots[index];
    if (slot.changed.exchange(0, std::memory_order_acquire)) SetParameter(index, slot.Raw());
    if (slot.smoothing) mSmoothingList[mNumSmoothing++] = static_cast<uint8_t>(index);
  }
}

void VX_Engine::Reset()
{
  ClearProcessingState();
  RequestReset();
}

void VX_Engine::ClearProcessingState()
{
  mDelay.Reset();
  mEnsemble.Reset();
  mVoices.Reset();
  for (VX_CutoffTable& highPass : mHighPass)
    highPass.ClearState();
  mReferenceTone.Restart();
  mLastOutput[0] = mLastOutput[1] = 0.0f;
  mDeclickSource[0] = mDeclickSource[1] = 0.0f;
  mDeclickGain = 0.0f;
}

void VX_Engine::ApplyReset()
{
  const float lastLeft = mLastOutput[0], lastRight = mLastOutput[1];
  ClearProcessingState();
  // The sound stops at once; only the last sample fades out, against a click.
  mDeclickSource[0] = lastLeft;
  mDeclickSource[1] = lastRight;
  mDeclickGain = 1.0f;
  // Changed flags stay: a value delivered after this block's dispatch is applied next block.
  for (VX_ParamSlot& slot : mSlots)
  {
    slot.current = slot.target;
    slot.smoothing = 0;
  }
  mNumSmoothing = 0;
}

void VX_Engine::AdvanceSmoothing()
{
  const float coefficient = mSmoothingCoefficient;
  for (int k = 0; k < mNumSmoothing; ++k)
  {
    VX_ParamSlot& slot = mSlots[mSmoothingList[k]];
    slot.current += (slot.target - slot.current) * coefficient;
  }
}

float VX_Engine::OutputGain()
{
  // Resonance raises the level, so it is compensated: 1 without resonance, 0.375 from 0.8 up.
  float g = (1.6f - std::min(1.25f * Current(kFilterResonance), 1.0f)) * 0.625f;
  switch (mSettings.filterType)
  {
  case kFilterLP2:
    if (Raw(kFilterDriveActive) > 0.5f) g *= 1.5f / (2.0f * Current(kFilterDrive) + 1.0f);
    break;
  case kFilterBP:
    g *= 2.1f;
    break;
  default:
    break;
  }
  return g;
}

void VX_Engine::HighPass(float& left, float& right)
{
  float* channels[2] = {&left, &right};
  for (int c = 0; c < 2; ++c)
  {
    VX_CutoffTable& table = mHighPass[c];
    table.SetCutoffHz(Current(kHighPassFilter));
    float& s = table.FilterState().lp;
    float& x = *channels[c];
    s += (x - s) * table.Coefficient() + 1e-18f;
    x -= s;
  }
}

bool VX_Engine::OutputChainHoldsNoState() const
{
  return mNumSmoothing == 0 &&
         !(mSettings.filterType == kFilterLP1 && Raw(kHighPassFilterActive) > 0.5f) &&
         mSettings.unisonMode < kEmulation4 && !(Current(kFxMix) > 0.0f);
}

void VX_Engine::ApplyOutputChain(float& left, float& right)
{
  const float g = OutputGain();
  // The high-pass filter only exists beside "FILTER LP1".
  if (mSettings.filterType == kFilterLP1 && Raw(kHighPassFilterActive) > 0.5f)
    HighPass(left, right);
  left *= g;
  right *= g;

  const float emulationGain = EmulateVoices(left, right);

  const float same = Current(kSlotWidthSame), cross = Current(kSlotWidthCross);
  float l = same * left + cross * right;
  float r = cross * left + same * right;

  if (Current(kFxMix) > 0.0f) ApplyDelay(l, r);

  const float volume = Current(kVolume) * emulationGain;
  left = volume * l;
  right = volume * r;
}

float VX_Engine::EmulateVoices(float& left, float& right)
{
  const int mode = mSettings.unisonMode;
  if (mode < kEmulation4) return 1.0f;
  mEnsemble.SetRate(Current(kUnisonDetune));
  if (mode == kEmulation4)
    mEnsemble.ProcessFour(left, right);
  else
    mEnsemble.ProcessEight(left, right);
  left = mEnsemble.LeftOutput();
  right = mEnsemble.RightOutput();
  // The eight taps sum louder; with six real lanes on top even more so.
  return mode == kEmulation4 ? 1.0f : mode == kEmulation8 ? 0.75f : 0.5f;
}

void VX_Engine::ApplyDelay(float& left, float& right)
{
  VX_DelayControls controls;
  controls.type = mSettings.delayType;
  controls.timeMs = Current(kSlotDelayTime);
  controls.feedback = Current(kFxParam2);
  controls.depth = Current(kFxParam3);
  controls.rate = Current(kFxParam4);
  controls.mix = Current(kFxMix);
  controls.dryGain = Current(kSlotDelayDry);
  controls.wetGain = Current(kSlotDelayWet);
  mDelay.Process(left, right, controls);
}

void VX_Engine::ApplyDeclickFade(double* const* outputs, int frames)
{
  if (mDeclickGain <= 0.0f) return;
  const float step = 0.01f * mSettings.sampleRateRatio; // 100 frames at 44.1 kHz
  float gain = mDeclickGain;
  for (int i = 0; i < frames; ++i)
  {
    gain = std::max(gain - step, 0.0f);
    outputs[0][i] += gain * mDeclickSource[0];
    outputs[1][i] += gain * mDeclickSource[1];
  }
  mDeclickGain = gain;
}

void VX_Engine::AddReferenceTone(double* const* outputs, int frames)
{
  const float a = Current(kA440);
  if (!(a > 0.5f || mToneGain > 0.0f)) return;
  // The tone keeps its level while the switch's smoothed value falls, then fades over 2000
  // frames at 44.1 kHz; switching on fades in the same way.
  const float step = 0.0005f * mSettings.sampleRateRatio;
  float gain = mToneGain;
  for (int i = 0; i < frames; ++i)
  {
    gain = (a == 0.0f) ? std::max(gain - step, 0.0f) : std::min(gain + step, 1.0f);
    const double sample = mReferenceTone.TickPoly() * gain * 0.25f;
    outputs[0][i] += sample;
    outputs[1][i] += sample;
  }
  mToneGain = gain;
}

void VX_Engine::DropPoisonedBlock(double* const* outputs, int frames)
{
  // A NaN or infinity anywhere in the recursions (a filter, a delay line, a voice) would stay
  // there for every later note: the host gets silence instead and every state starts afresh.
  std::fill(outputs[0], outputs[0] + frames, 0.0);
  std::fill(outputs[1], outputs[1] + frames, 0.0);
  ClearProcessingState();
  RequestReset(); // smoothed values poisoned too start again at their targets
}

void VX_Engine::SnapSmoothedSlots()
{
  for (int k = 0; k < mNumSmoothing; ++k)
  {
    VX_ParamSlot& slot = mSlots[mSmoothingList[k]];
    if (std::abs(slot.target - slot.current) < slot.snapThreshold)
    {
      slot.current = slot.target;
      slot.smoothing = 0;
    }
  }
}

void VX_Engine::RepeatSilentFrames(double* const* outputs, int from, int to)
{
  mVoices.AdvanceSettledSilence(to - from);
  std::fill(outputs[0] + from, outputs[0] + to, static_cast<double>(mLastOutput[0]));
  std::fill(outputs[1] + from, outputs[1] + to, static_cast<double>(mLastOutput[1]));
}

void VX_Engine::RenderBlock(double* const* outputs, int frames)
{
  DispatchChangedSlots();
  if (mResetRequested.exchange(false, std::memory_order_acq_rel)) ApplyReset();

  bool finite = true;
  const bool statelessChain = OutputChainHoldsNoState();
  for (int i = 0; i < frames; ++i)
  {
    AdvanceSmoothing();
    bool eventApplied = false;
    while (!mEvents.Empty() && mEvents.Front().offset <= i)
    {
      const VX_EngineEvent event = mEvents.Front();
      mEvents.Pop();
      ApplyEvent(event);
      eventApplied = true;
    }
    // In silence, with nothing gliding and no stateful stage in use, a frame repeats the one
    // before it in this block to the bit, and so does every frame up to the next event.
    if (statelessChain && i > 0 && !eventApplied && mVoices.IsSettledSilence())
    {
      const int end = mEvents.Empty() ? frames : std::clamp(mEvents.Front().offset, i + 1, frames);
      RepeatSilentFrames(outputs, i, end);
      i = end - 1;
      continue;
    }
    float left, right;
    mVoices.RenderSample(left, right);
    ApplyOutputChain(left, right);
    finite &= std::isfinite(left) && std::isfinite(right);
    outputs[0][i] = left;
    outputs[1][i] = right;
    mLastOutput[0] = left;
    mLastOutput[1] = right;
  }
  if (!finite) DropPoisonedBlock(outputs, frames);

  ApplyDeclickFade(outputs, frames);
  AddReferenceTone(outputs, frames);
  SnapSmoothedSlots();
  mShownArpMode.store(mVoices.Arpeggiator().Mode(), std::memory_order_relaxed);
  mShownSequenceStep.store(mVoices.Arpeggiator().SequencePosition(), std::memory_order_relaxed);
}

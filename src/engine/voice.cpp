/*
 * Runs one voice. Note events set its pitches and trigger its envelopes, LFO1 ramp and oscillator
 * restarts, while the per-sample steps write envelope, LFO and glide values into the shared
 * control arrays at this voice's lane. Rendering produces four oversampled samples per host sample
 * into the active filter's two blocks, and AddFiltered adds those blocks, scaled by the amp
 * envelope, into the mix. Each event first calls BeginEvent, which takes back silent phases from
 * the shared bank and flags the lane for retuning and refiltering. A restart of a sounding voice
 * renders a fading tail with the old phases, which is crossfaded into later blocks.
 */
#include "engine/voice.h"

#include "dsp/float4.h"

#include "engine/arpeggiator.h"
#include "engine/engine_settings.h"
#include "engine/param_ids.h"
#include "engine/param_slot.h"

#include <algorithm>
#include <iterator>

void VX_Voice::Init(const VX_ParamSlot* slots, const VX_EngineSettings* settings,
                    VX_FilterDrive& drive)
{
  mSlots = slots;
  mSettings = settings;
  mFilterLP2.SetDriveRecord(drive);
}

void VX_Voice::AttachToLanes(std::array<VX_LadderBank, kNumFilterTypes>& banks,
                             VX_VoiceControls& controls, VX_SilentPhases& silentPhases, int voice)
{
  for (int type = 0; type < kNumFilterTypes; ++type)
    mFilters[type]->AttachToBank(banks[type], voice);
  BindMixBlocks();
  mControls = &controls;
  mSilentPhases = &silentPhases;
  mLane = voice;
  // Publishes pitch and drift so the shared arrays hold this voice's values before its first
  // sample.
  controls.notePitch[voice] = mPitch;
  PublishDrift();
}

void VX_Voice::BindMixBlocks()
{
  // The renders write into the active filter's blocks, so these must be rebound after every filter
  // type change.
  mMixA = ActiveFilter().BlockA();
  mMixB = ActiveFilter().BlockB();
}

float VX_Voice::Target(int index) const
{
  return mSlots[index].target;
}

float VX_Voice::Raw(int index) const
{
  return mSlots[index].Raw();
}

float VX_Voice::Current(int index) const
{
  return mSlots[index].current;
}

VX_OscSlot& VX_Voice::Slot(EOscillator which)
{
  return which == kOsc1   ? static_cast<VX_OscSlot&>(mOsc1)
         : which == kOsc2 ? static_cast<VX_OscSlot&>(mOsc2)
                          : static_cast<VX_OscSlot&>(mSub);
}

void VX_Voice::SetSampleRate(float rate)
{
  // Taken first so the oscillators hold their own phases before their rates change.
  BeginEvent();
  mGlideA.SetSampleRate(rate);
  mGlideB.SetSampleRate(rate);
  mAmpEnv.SetSampleRate(rate);
  mFilterEnv.SetSampleRate(rate);
  mLfo1Ramp.SetSampleRate(rate);
  // LFO1 ticks owed so far are paid at the old rate before the rate changes.
  PayLfo1Ticks();
  mLfo1.SetSampleRate(rate);
  for (VX_Drift& drift : mDrift)
    drift.SetSampleRate(rate);
  PublishDrift();
  // Oscillators and filters run at four times the host rate.
  const float oversampledRate = rate * kBlock;
  for (int k = 0; k < kNumOscillators; ++k)
    Slot(static_cast<EOscillator>(k))
        .ForEach([&](VX_BlepOsc& osc) { osc.SetSampleRate(oversampledRate); });
  for (VX_FilterBase* filter : mFilters)
    filter->SetSampleRate(oversampledRate);
  // 100 host samples at 44.1 kHz, in oversampled samples.
  const int hostSamples = static_cast<int>(rate / 44100.0f * 100.0f);
  mFadeLength = hostSamples == 0 ? 50 : std::min(kBlock * hostSamples, kTailSize);
  // A counter past the length means no crossfade runs.
  mFadeCounter = mFadeLength + 1;
}

void VX_Voice::NoteOn(int note, int velocity, int pitchTo)
{
  BeginEvent();
  const VX_EngineSettings& s = *mSettings;
  mNote = note;
  // -1 makes the second pitch the note itself.
  if (pitchTo == -1) pitchTo = note;
  mVelocity = velocity / 128.0f;
  const float transpose = Target(kTranspose);
  // Pitch is note / 128 plus transposition: note 64 with no transposition gives 0.5. The second
  // pitch may go down to -1.
  mPitch = std::clamp(note / 128.0f + transpose, 0.0f, 1.0f);
  mControls->notePitch[mLane] = mPitch;
  mSecondPitch = std::clamp(pitchTo / 128.0f + transpose, -1.0f, 1.0f);

  bool glide = false;
  // Sequencer recording, or polyphonic playback with more than one voice, always retriggers from
  // the current levels and jumps to the new pitches.
  if (s.arpMode == VX_Arpeggiator::kSeqRecord ||
      (s.arpMode == VX_Arpeggiator::kSeqPlayPoly && s.polyphony > 1))
  {
    Trigger(false);
  }
  else
  {
    // A finished voice's envelopes are zeroed so the new attack starts from 0.
    if (!mActive)
    {
      mAmpEnv.SetIdle();
      mFilterEnv.SetIdle();
    }
    // Only Auto and On keep the envelopes; Auto Retrigger and Off always retrigger.
    const bool keepsEnvelopes = s.glideMode == kGlideAuto || s.glideMode == kGlideOn;
    if (s.polyphony == 1 || s.arpMode == VX_Arpeggiator::kSeqPlayPoly)
    {
      // Legato: a new key while another is held keeps the envelopes running.
      if (!(keepsEnvelopes && mGate)) Trigger(false);
    }
    else
    {
      // Polyphonic: a voice still active continues its envelopes from their current levels instead
      // of jumping to 0.
      Trigger(!mActive);
    }
    // Only one voice glides. With the gate open any mode but Off glides; from a closed gate only
    // On does.
    if (s.polyphony == 1) glide = mGate ? s.glideMode != kGlideOff : s.glideMode == kGlideOn;
  }

  // Without a glide the followers jump to the targets, so StepGlides starts at the new pitches.
  if (!glide)
  {
    mGlideA.followers[0] = s.arpTransposition + mPitch;
    mGlideB.followers[0] = mSecondPitch;
  }
  mActive = true;
  mGate = true;
}

void VX_Voice::Trigger(bool resetLevels)
{
  BeginEvent();
  // Peak = 1 - a + a * velocity: depth 0.5 at velocity 0.5 gives 0.75, and depth 0 gives 1 for
  // every velocity.
  const float a = Target(kAmpEnvVelocity);
  const float b = Raw(kFilterEnvVelocity);
  mAmpEnv.Trigger(1.0f - a + a * mVelocity, resetLevels);
  mFilterEnv.Trigger(1.0f - b + b * mVelocity, resetLevels);
  mLfo1Ramp.RestartRamp();
  // With the restart setting off the phases are kept, apart from the fixed relations
  // RestartOscillators applies.
  RestartOscillators(!mSettings->oscRestart);
  if (mSettings->lfo1Restart)
  {
    // Ticks owed to the old cycle are paid before the restart, so they are not applied to the
    // restarted one.
    PayLfo1Ticks();
    mLfo1.Selected().Restart();
  }
}

void VX_Voice::RetriggerForStep(float transposition)
{
  BeginEvent();
  // An arpeggiator step retriggers unless the glide mode keeps the envelopes. Only Off jumps the
  // glide to the step's pitch, so Auto Retrigger retriggers yet still glides.
  const int mode = mSettings->glideMode;
  if (mode != kGlideAuto && mode != kGlideOn) Trigger(false);
  if (mode == kGlideOff) mGlideA.followers[0] = transposition + mPitch;
}

void VX_Voice::Release()
{
  // mActive stays set: AddFiltered clears it once the amp envelope is idle.
  mGate = false;
  mAmpEnv.Release();
  mFilterEnv.Release();
}

void VX_Voice::SetVoiceParameter(int index, float raw, float target)
{
  BeginEvent();
  // Times and the glide take the target value; sustains and the list settings take the raw value.
  switch (index)
  {
  case kAmpEnvAttack:
    mAmpEnv.SetAttack(target);
    break;
  case kAmpEnvDecay:
    mAmpEnv.SetDecay(target);
    break;
  case kAmpEnvSustain:
    mAmpEnv.SetSustain(raw);
    break;
  case kAmpEnvRelease:
    mAmpEnv.SetRelease(target);
    break;
  case kFilterEnvAttack:
    mFilterEnv.SetAttack(target);
    break;
  case kFilterEnvDecay:
    mFilterEnv.SetDecay(target);
    break;
  case kFilterEnvSustain:
    mFilterEnv.SetSustain(raw);
    break;
  case kFilterEnvRelease:
    mFilterEnv.SetRelease(target);
    break;
  case kLfo1Delay:
    mLfo1Ramp.SetAttack(target);
    break;
  case kGlide:
    mGlideA.SetTime(target);
    mGlideB.SetTime(target);
    break;
  case kOsc1Type:
    // The type index comes from the raw value; SelectType takes 0 for an index outside its list.
    mOsc1.SelectType(static_cast<int>(raw), OscParam(kOsc1));
    break;
  case kOsc2Type:
    mOsc2.SelectType(static_cast<int>(raw), OscParam(kOsc2));
    break;
  case kSubType:
    mSub.SelectType(static_cast<int>(raw), OscParam(kSub));
    break;
  case kOscRestart:
    // Restarts only when the setting turns on.
    if (raw > 0.0f) RestartOscillators(false);
    break;
  case kUnisonVoices:
    // A new lane count restarts fresh, spreading the lanes evenly over the cycle.
    RestartOscillators(false);
    break;
  case kFilterType:
    // The clamp keeps the index inside the filter list. The newly selected filter starts empty,
    // and the mix blocks follow it.
    mFilterType = std::clamp(static_cast<int>(raw), 0, static_cast<int>(mFilters.size()) - 1);
    ActiveFilter().ClearState();
    BindMixBlocks();
    break;
  case kFilterDriveActive:
    ActiveFilter().ClearState();
    break;
  case kLfo1Type:
    // Owed ticks belong to the LFO selected until now, so they are paid before switching.
    PayLfo1Ticks();
    mLfo1.Select(static_cast<int>(raw));
    break;
  case kDrift:
    // Only a drift amount of exactly 0 resets the drifts, and their reset outputs are published.
    if (target == 0.0f)
    {
      for (VX_Drift& drift : mDrift)
        drift.Reset();
      PublishDrift();
    }
    break;
  default:
    break;
  }
}

void VX_Voice::SetOscillatorEnabled(EOscillator which, bool enabled)
{
  BeginEvent();
  Slot(which).SetEnabled(enabled, OscParam(which));
}

float VX_Voice::OscParam(EOscillator which) const
{
  switch (which)
  {
  case kOsc1:
    return mOsc1Param;
  case kOsc2:
    return mOsc2Param;
  default:
    return VX_SubOscSlot::kSquareWidth;
  }
}

void VX_Voice::Reset()
{
  BeginEvent();
  mActive = false;
  mGate = false;
  mAmpEnv.SetIdle();
  mFilterEnv.SetIdle();
  mLfo1Ramp.RestartRamp();
  PayLfo1Ticks();
  mLfo1.RestartAll();
  mFadeCounter = mFadeLength + 1;
  for (auto& tail : mTail)
    std::fill(std::begin(tail), std::end(tail), 0.0f);
  for (VX_FilterBase* filter : mFilters)
    filter->ClearState();
  for (int k = 0; k < kNumOscillators; ++k)
    Slot(static_cast<EOscillator>(k))
        .ForEach(
            [](VX_BlepOsc& osc)
            {
              // Each object of each place, silent ones included, restarts and drops its blep
              // state.
              osc.Restart();
              osc.ClearBlepState();
            });
}

void VX_Voice::UpdateDrift(float amount)
{
  for (VX_Drift& drift : mDrift)
    drift.Update(amount);
  PublishDrift();
}

void VX_Voice::PublishDrift()
{
  for (int k = 0; k < static_cast<int>(std::size(mDrift)); ++k)
    mControls->drift[k][mLane] = mDrift[k].Output();
}

// --- Per sample -----------------------------------------------------------------------------

void VX_Voice::UpdateSources()
{
  const VX_EngineSettings& s = *mSettings;
  VX_VoiceControls& c = *mControls;
  const float rate = Target(kSlotLfo1Rate);
  // The LFO1 delay ramp advances every sample, whether LFO1 is heard or not.
  const float ramp = mLfo1Ramp.AdvanceRamp(); // 0 .. 0.5
  float lfo1 = 0.0f;
  // LFO1 is only rendered when a route reads it; otherwise its ticks are owed and paid later.
  if (s.lfo1Heard)
  {
    PayLfo1Ticks();
    VX_BlepOsc& lfo = mLfo1.Selected();
    lfo.SetFrequency(rate);
    // The ramp, at most 0.5, fades LFO1 in after each trigger.
    lfo1 = ramp * lfo.TickPoly();
  }
  else
  {
    OweLfo1Tick(rate);
  }
  c.lfo1[mLane] = lfo1;
  c.lfo1Ramp[mLane] = ramp;
  mAmplitude = mAmpEnv.Process();
  c.ampEnvelope[mLane] = mAmplitude;
  c.filterEnvelope[mLane] = mFilterEnv.Process();
  if (s.PitchesFollowGlides()) StepGlides();
}

void VX_Voice::UpdateControls()
{
  if (mSettings->PitchesFollowGlides()) StepGlides();
  mControls->UpdateControls(*mSettings, mSlots, 1u << mLane);
}

void VX_Voice::OweLfo1Tick(float rate)
{
  // Unread, LFO1 only moves on, so that a route reading it later gets the same samples. Ticks
  // at one rate are owed and paid in one call: a sine steps its phase once for all of them.
  // A NaN rate never equals the one owed at and is paid at once, as before.
  if (rate != mLfo1OwedRate)
  {
    PayLfo1Ticks();
    mLfo1.Selected().SetFrequency(rate);
    mLfo1OwedRate = rate;
  }
  // Owed ticks are paid once they reach kMaxOwedLfoTicks, so the count stays bounded.
  if (++mLfo1Owed == kMaxOwedLfoTicks) PayLfo1Ticks();
}

void VX_Voice::PayLfo1Ticks()
{
  if (mLfo1Owed > 0) mLfo1.Selected().TickUnheard(mLfo1Owed);
  mLfo1Owed = 0;
  // The next owed tick tunes the LFO again: it may be another one, or one that forgot its rate.
  mLfo1OwedRate = std::numeric_limits<float>::quiet_NaN();
}

void VX_Voice::StepGlides()
{
  const VX_EngineSettings& s = *mSettings;
  const float offset = Target(kSlotPitchOffset);
  // Glide A tracks the note plus the arpeggiator's transposition, and glide B tracks the second
  // pitch. The pitch offset is added after stepping, so it never glides.
  const float a =
      VX_Glide::Step(mGlideA.followers[0], mPitch + s.arpTransposition, mGlideA.coefficient) +
      offset;
  // B is stepped only in the cases that route it.
  const auto b = [&]
  { return VX_Glide::Step(mGlideB.followers[0], mSecondPitch, mGlideB.coefficient) + offset; };
  float base1, base2, baseSub;
  // The arpeggiator's setting decides which bases take A; the rest take B. With kPitchToOsc2, osc2
  // follows A while osc1 and the sub follow B.
  switch (s.arpPitchTo)
  {
  case kPitchToOsc1AndSub:
    base1 = baseSub = a;
    base2 = b();
    break;
  case kPitchToOsc1AndOsc2:
    base1 = base2 = a;
    baseSub = b();
    break;
  case kPitchToOsc2:
    base2 = a;
    base1 = baseSub = b();
    break;
  default: // kPitchToAll
    base1 = base2 = baseSub = a;
    break;
  }
  VX_VoiceControls& c = *mControls;
  c.glidePitch1[mLane] = base1;
  c.glidePitch2[mLane] = base2;
  c.glidePitchSub[mLane] = baseSub;
}

void VX_Voice::BeginEvent()
{
  // Takes back the silent phases so the oscillators hold their own before the event reads or
  // changes them. It also flags the lane so the next render sets pitches and filter parameters
  // again.
  ReclaimSilentPhases();
  mControls->retune |= 1u << mLane;
  mControls->refilter |= 1u << mLane;
}

void VX_Voice::SetOscillatorPitches()
{
  const VX_VoiceControls& c = *mControls;
  VX_BlepOsc& osc1 = mOsc1.Active();
  VX_BlepOsc& osc2 = mOsc2.Active();
  // Stored so a later type switch or enable passes the parameter the oscillator plays with.
  mOsc1Param = c.paramOsc1[mLane];
  mOsc2Param = c.paramOsc2[mLane];
  // The sync types read the pitch just set, so each parameter follows its pitch.
  osc1.SetTablePitch(c.pitchOsc1[mLane]);
  mOsc1.SetParam(mOsc1Param);
  osc2.SetTablePitch(c.pitchOsc2[mLane]);
  mOsc2.SetParam(mOsc2Param);
  // The sub takes its pitch only; its parameter stays the square width.
  mSub.Active().SetTablePitch(c.pitchSub[mLane]);
}

void VX_Voice::SetLanePitches(int laneCount)
{
  const VX_VoiceControls& c = *mControls;
  VX_BlepOsc& osc1 = mOsc1.Active();
  VX_BlepOsc& osc2 = mOsc2.Active();
  const float detune = Current(kUnisonDetune);
  mOsc1Param = c.paramOsc1[mLane];
  mOsc2Param = c.paramOsc2[mLane];
  osc1.SetPitchLanes(c.pitchOsc1[mLane], laneCount, detune);
  mOsc1.SetParam(mOsc1Param);
  osc2.SetPitchLanes(c.pitchOsc2[mLane], laneCount, detune);
  mOsc2.SetParam(mOsc2Param);
  mSub.Active().SetPitchLanes(c.pitchSub[mLane], laneCount, detune);
}

void VX_Voice::RenderOscillators(int laneCount)
{
  // The high-quality setting picks table rendering. One lane renders a single block, while more
  // lanes render every lane.
  const bool table = mSettings->highQuality;
  const auto render = [table, laneCount](VX_BlepOsc& osc)
  {
    if (laneCount == 1)
      table ? osc.RenderBlockTable() : osc.RenderBlockPoly();
    else
      table ? osc.RenderLanesTable(laneCount) : osc.RenderLanesPoly(laneCount);
  };
  render(mOsc2.Active());
  render(mOsc1.Active());
  render(mSub.Active());
}

void VX_Voice::RenderAudibleOscillators()
{
  const bool table = mSettings->highQuality;
  const unsigned inBank = mPlacesInBank;
  // Places whose phases the bank holds run the silent oscillator; they are skipped, and their
  // output is not rewritten.
  const auto render = [table, inBank](VX_OscSlot& slot, EOscillator which)
  {
    if (!(inBank & (1u << which)))
      table ? slot.Active().RenderBlockTable() : slot.Active().RenderBlockPoly();
  };
  render(mOsc2, kOsc2);
  render(mOsc1, kOsc1);
  render(mSub, kSub);
}

void VX_Voice::LendSilentPhases()
{
  for (int k = 0; k < kNumOscillators; ++k)
  {
    VX_OscSlot& slot = Slot(static_cast<EOscillator>(k));
    if (!slot.IsSilent()) continue;
    mSilentPhases->Lend(k, mLane, slot.Off());
    // Each lent place is marked so ReclaimSilentPhases returns it.
    mPlacesInBank |= 1u << k;
  }
}

void VX_Voice::ReclaimSilentPhases()
{
  for (int k = 0; k < kNumOscillators; ++k)
    if (mPlacesInBank & (1u << k))
      mSilentPhases->Reclaim(k, mLane, Slot(static_cast<EOscillator>(k)).Off());
  mPlacesInBank = 0;
}

void VX_Voice::MixMono(float noise, float* __restrict out)
{
  const float* __restrict o1 = mOsc1.Active().Output();
  const float l1 = Current(kOsc1Volume), lRing = Current(kRingModVolume);
  // Osc2 and the sub silent and no ring product: their terms are zeros, whose signs are all
  // they could change, and the filter adds its input offset to every sample before anything
  // else, which makes -0 and +0 the same. While the voice plays, the silent oscillators are
  // those whose phases the bank holds; a tail capture mixes every term.
  constexpr unsigned kOsc2AndSub = 1u << kOsc2 | 1u << kSub;
  if ((mPlacesInBank & kOsc2AndSub) == kOsc2AndSub && lRing == 0.0f)
  {
    for (int j = 0; j < kBlock; ++j)
      out[j] = l1 * o1[j] + noise;
    return;
  }
  const float* __restrict o2 = mOsc2.Active().Output();
  const float* __restrict sub = mSub.Active().Output();
  // The ring product takes osc2 without its parameter offset (the pulse's zero-mean shift).
  const float p2 = mOsc2.Active().Param();
  const float l2 = Current(kOsc2Volume), lSub = Current(kSubVolume);
  for (int j = 0; j < kBlock; ++j)
    out[j] = l1 * o1[j] + l2 * o2[j] + lSub * sub[j] - lRing * (o2[j] - p2) * o1[j] + noise;
}

namespace
{
/** One side's running sums of the unison lanes: osc1, osc2, sub and the ring product. */
struct LaneSums
{
  VX_Float4 osc1 = 0.0f, osc2 = 0.0f, sub = 0.0f, ring = 0.0f;
};
} // namespace

void VX_Voice::MixLanes(int laneCount, float noiseLeft, float noiseRight, float* __restrict left,
                        float* __restrict right)
{
  static_assert(kBlock == 4, "a lane's block is one vector");
  const float* o1 = mOsc1.Active().Output();
  const float* o2 = mOsc2.Active().Output();
  const float* sub = mSub.Active().Output();
  const VX_Float4 p2 = mOsc2.Active().Param();
  // Even lanes go right, odd lanes left, each side summed in lane order, a lane's block at a
  // time; taken in pairs, every side is known where it is added.
  LaneSums rightSums, leftSums;
  const auto add = [&](LaneSums& sums, int lane)
  {
    const int at = lane * kBlock;
    const VX_Float4 a = VX_Float4::Load(o1 + at), b = VX_Float4::Load(o2 + at);
    sums.osc1 += a;
    sums.osc2 += b;
    sums.sub += VX_Float4::Load(sub + at);
    sums.ring += (b - p2) * a;
  };
  int lane = 0;
  // With 6 lanes, right sums lanes 0, 2 and 4 and left sums lanes 1, 3 and 5; an odd count puts
  // its last lane on the right.
  for (; lane + 1 < laneCount; lane += 2)
  {
    add(rightSums, lane);
    add(leftSums, lane + 1);
  }
  if (lane < laneCount) add(rightSums, lane);
  const VX_Float4 l1 = Current(kOsc1Volume), l2 = Current(kOsc2Volume), lSub = Current(kSubVolume),
                  lRing = Current(kRingModVolume);
  const auto mix = [&](const LaneSums& sums, float noise, float* out)
  {
    (l1 * sums.osc1 + l2 * sums.osc2 + lSub * sums.sub - lRing * sums.ring + noise)
        .StoreUnaligned(out);
  };
  mix(rightSums, noiseRight, right);
  mix(leftSums, noiseLeft, left);
}

void VX_Voice::CrossFade(float* __restrict block, float* __restrict tail, int& index)
{
  // f rises from 0 to 1 over the fade, fading the new sound in while the tail, already scaled down
  // in CaptureTail, is added. With a 432-sample fade, counter 216 gives 0.5.
  const float f = static_cast<float>(mFadeCounter) / static_cast<float>(mFadeLength);
  for (int j = 0; j < kBlock; ++j)
  {
    block[j] = f * block[j] + tail[index];
    // Each tail sample is cleared once read, so later captures can add into it.
    tail[index] = 0.0f;
    // The mask wraps the index, which needs kTailSize to be a power of two.
    index = (index + 1) & (kTailSize - 1);
  }
}

void VX_Voice::RenderMono()
{
  // Unchanged pitches and parameters would leave the oscillators as they are.
  if (mControls->retune & (1u << mLane))
  {
    // The bank moves the silent oscillators on at the increments just set.
    ReclaimSilentPhases();
    SetOscillatorPitches();
    LendSilentPhases();
    mControls->retune &= ~(1u << mLane);
  }
  RenderAudibleOscillators();
  // One channel: the mix and its crossfade use block B and tail 0.
  MixMono(mNoise.Next() * Current(kNoiseVolume), mMixB);
  if (mFadeCounter < mFadeLength)
  {
    CrossFade(mMixB, mTail[0], mTailIndex);
    mFadeCounter += kBlock;
  }
}

void VX_Voice::RenderUnison()
{
  const int lanes = mSettings->unisonCount;
  // Lane pitches are set every block, with no retune flag.
  SetLanePitches(lanes);
  RenderOscillators(lanes);
  const float noiseLeft = mNoise.Next() * Current(kNoiseVolume);
  // Each side draws its own noise.
  const float noiseRight = mNoise.Next() * Current(kNoiseVolume);
  MixLanes(lanes, noiseLeft, noiseRight, mMixA, mMixB);
  if (mFadeCounter < mFadeLength)
  {
    // Both calls start from the same tail position; only the second advances mTailIndex.
    int index = mTailIndex;
    CrossFade(mMixA, mTail[0], index);
    CrossFade(mMixB, mTail[1], mTailIndex);
    mFadeCounter += kBlock;
  }
}

void VX_Voice::RenderUnfiltered()
{
  // An unchanged cutoff and resonance would leave the filter as it is.
  VX_VoiceControls& c = *mControls;
  if (c.refilter & (1u << mLane))
  {
    ActiveFilter().SetParams(c.cutoff[mLane], Current(kFilterResonance));
    c.refilter &= ~(1u << mLane);
  }
  if (mSettings->unisonCount == 1)
    RenderMono();
  else
    RenderUnison();
}

void VX_Voice::AddFiltered(float* __restrict mixLeft, float* __restrict mixRight)
{
  // The amp envelope value taken in UpdateSources scales the whole block.
  const float amp = mAmplitude;
  if (mSettings->unisonCount == 1)
  {
    // One channel: the manager reads the left mix alone.
    for (int j = 0; j < kBlock; ++j)
      mixLeft[j] += mMixB[j] * amp;
  }
  else
  {
    for (int j = 0; j < kBlock; ++j)
    {
      mixLeft[j] += mMixA[j] * amp;
      mixRight[j] += mMixB[j] * amp;
    }
  }
  mLastAmplitude = amp;
  // Once the amp envelope has gone idle, the voice stops being active.
  mActive = !mAmpEnv.IsIdle();
}

// --- Restarts -------------------------------------------------------------------------------

void VX_Voice::TakeSnapshots(EOscillator which)
{
  const VX_BlepOsc& osc = Slot(which).Active();
  for (int lane = -1; lane < kMaxLanes; ++lane)
  {
    // Lanes from -1 are stored one place up, so index 0 holds lane -1; each is stored as a cycle
    // position.
    VX_OscState& record = mSnapshots[which][lane + 1];
    osc.LaneToRecord(lane, record);
    osc.ToCyclePosition(record);
  }
}

void VX_Voice::RestartFresh(EOscillator which, float offset, int laneCount)
{
  VX_BlepOsc& osc = Slot(which).Active();
  for (int lane = -1; lane < kMaxLanes; ++lane)
  {
    // A reference at the start of its cycle, moving like the lane itself, so that the lanes
    // start lane / laneCount apart and offset from the cycle start.
    VX_OscState reference;
    osc.LaneToRecord(lane, reference);
    reference.phase = 0.0f;
    osc.RestartLane(reference, offset, false, lane, laneCount);
  }
}

void VX_Voice::RestartAgainst(EOscillator which, EOscillator reference, float offset)
{
  VX_BlepOsc& osc = Slot(which).Active();
  // Each lane restarts against the same lane's snapshot of the reference place.
  for (int lane = -1; lane < kMaxLanes; ++lane)
    osc.RestartLane(mSnapshots[reference][lane + 1], offset, true, lane, 0);
}

void VX_Voice::CaptureTail()
{
  // Saves each place's full state so the look-ahead render can be undone.
  for (int k = 0; k < kNumOscillators; ++k)
    Slot(static_cast<EOscillator>(k)).Active().StateToRecord(mCaptureStates[k]);

  const int lanes = mSettings->unisonCount;
  // Gain falls by kBlock / length per block: with 432 samples that is 108 blocks, from 1 - 1/108
  // down to 0.
  const float step = static_cast<float>(kBlock) / static_cast<float>(mFadeLength);
  float gain = 1.0f;
  int index = mTailIndex;
  for (int done = 0; done < mFadeLength; done += kBlock)
  {
    gain -= step;
    RenderOscillators(lanes);
    float left[kBlock], right[kBlock];
    // One lane writes only tail 0, as RenderMono reads it.
    if (lanes == 1)
      MixMono(0.0f, left);
    else
      MixLanes(lanes, 0.0f, 0.0f, left, right);
    for (int j = 0; j < kBlock; ++j)
    {
      // Added, not written: what remains of an unfinished fade keeps sounding out.
      mTail[0][index] += gain * left[j];
      if (lanes > 1) mTail[1][index] += gain * right[j];
      index = (index + 1) & (kTailSize - 1);
    }
  }

  // The oscillators continue from where they were, without the rendered look-ahead.
  for (int k = 0; k < kNumOscillators; ++k)
  {
    VX_BlepOsc& osc = Slot(static_cast<EOscillator>(k)).Active();
    osc.ClearBlepState();
    osc.RecordToState(mCaptureStates[k]);
  }
  mFadeCounter = 0;
}

void VX_Voice::RestartOscillators(bool keepPhase)
{
  const int lanes = mSettings->unisonCount;
  // Controls and pitches are brought up to date so the restart uses the new note's increments.
  UpdateControls();
  SetOscillatorPitches();
  for (int k = 0; k < kNumOscillators; ++k)
    Slot(static_cast<EOscillator>(k)).Active().InvalidatePitchCaches();
  SetLanePitches(lanes);
  // Only a sounding voice needs a tail to cover the phase jump.
  const bool sounding = mActive;

  VX_BlepOsc& sub = mSub.Active();
  if (!keepPhase)
  {
    if (sounding) CaptureTail();
    // Fresh restart: the sub starts at the cycle start, and osc1 and osc2 start at twice their raw
    // phase offsets (raw 0.25 gives 0.5).
    sub.SetParam(VX_SubOscSlot::kSquareWidth);
    RestartFresh(kSub, 0.0f, lanes);
    RestartFresh(kOsc1, 2.0f * Raw(kOsc1PhaseOffset), lanes);
    RestartFresh(kOsc2, 2.0f * Raw(kOsc2PhaseOffset), lanes);
    return;
  }

  // Free running, except that oscillators in whole-number frequency ratios restart in a fixed
  // phase relation, so harmonic intervals sound the same from note to note.
  const VX_BlepOsc& osc1 = mOsc1.Active();
  const VX_BlepOsc& osc2 = mOsc2.Active();
  // Each check compares an oscillator with another's increment; the results pick which places
  // restart below.
  const bool osc1Sub = osc1.IsIntegerRatio(sub.Increment());
  const bool osc2Sub = osc2.IsIntegerRatio(sub.Increment());
  const bool osc1Osc2 = osc1.IsIntegerRatio(osc2.Increment());
  // A tail is captured only when something below restarts.
  if (sounding && (osc1Sub || osc2Sub || osc1Osc2)) CaptureTail();

  // A relation to the sub wins; the osc1-osc2 relation is only used when neither oscillator
  // relates to the sub.
  if (osc1Sub || osc2Sub)
  {
    sub.SetParam(VX_SubOscSlot::kSquareWidth);
    // The sub restarts against its own snapshot and is then snapshot again, so osc1 and osc2
    // restart against its new position.
    TakeSnapshots(kSub);
    RestartAgainst(kSub, kSub, 0.0f);
    TakeSnapshots(kSub);
    if (osc1Sub) RestartAgainst(kOsc1, kSub, 2.0f * Raw(kOsc1PhaseOffset));
    if (osc2Sub) RestartAgainst(kOsc2, kSub, 2.0f * Raw(kOsc2PhaseOffset));
  }
  else if (osc1Osc2)
  {
    TakeSnapshots(kOsc1);
    // Osc1 keeps running, and osc2 is placed at their offset difference wrapped into 0..1: 0.2 -
    // 0.7 = -0.5 becomes 0.5, which is doubled to 1.
    float w = Raw(kOsc2PhaseOffset) - Raw(kOsc1PhaseOffset);
    if (w < 0.0f) w += 1.0f;
    RestartAgainst(kOsc2, kOsc1, 2.0f * w);
  }
}

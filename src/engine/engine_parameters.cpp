// What each parameter does at engine level: one route per parameter, from its index to the
// action that takes it into the engine. Whatever a voice does with it follows in
// VX_Voice::SetVoiceParameter.

#include "engine/engine.h"
#include "engine/param_ids.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float kHalfPi = 1.57079632679489661923f;

/** Lanes per voice for each "Unison Voices" entry. */
int UnisonCount(int mode)
{
  switch (mode)
  {
  case kUnison2:
    return 2;
  case kUnison4:
    return 4;
  case kUnison6:
  case kUnison6Emulation8:
    return 6;
  default:
    return 1;
  }
}
} // namespace

struct VX_Engine::Route
{
  int index = -1;
  Action action = nullptr;
  int32_t VX_EngineSettings::*setting = nullptr; // for CopySetting
  bool VX_EngineSettings::*flag = nullptr;       // for CopyFlag
};

// Every parameter and internal slot that SetParameter takes, in index order. Slots missing here
// are written by the engine itself.
constexpr VX_Engine::Route VX_Engine::kRoutes[] = {
    {kOsc1Type, &VX_Engine::SelectOscType},
    {kOsc1Scale, &VX_Engine::SmoothOctaves},
    {kOsc1Freq, &VX_Engine::SmoothSemitones},
    {kOsc1Param, &VX_Engine::SmoothPlain},
    {kOsc1FreqMod, &VX_Engine::SmoothPitchModDepth},
    {kOsc1FreqModSource, &VX_Engine::SelectModSource, &VX_EngineSettings::osc1PitchModSource},
    {kOsc1ParamMod, &VX_Engine::SmoothPlain},
    {kOsc1ParamModSource, &VX_Engine::SelectModSource, &VX_EngineSettings::osc1ParamModSource},
    {kOsc2Type, &VX_Engine::SelectOscType},
    {kOsc2Scale, &VX_Engine::SmoothOctaves},
    {kOsc2Freq, &VX_Engine::SmoothSemitones},
    {kOsc2Param, &VX_Engine::SmoothPlain},
    {kOsc2FreqMod, &VX_Engine::SmoothPitchModDepth},
    {kOsc2FreqModSource, &VX_Engine::SelectModSource, &VX_EngineSettings::osc2PitchModSource},
    {kOsc2ParamMod, &VX_Engine::SmoothPlain},
    {kOsc2ParamModSource, &VX_Engine::SelectModSource, &VX_EngineSettings::osc2ParamModSource},
    {kSubType, &VX_Engine::SelectSubType},
    {kSubOctave, &VX_Engine::SmoothSubOctave},
    {kOscRestart, &VX_Engine::CopyFlag, nullptr, &VX_EngineSettings::oscRestart},
    {kFilterType, &VX_Engine::CopySetting, &VX_EngineSettings::filterType},
    {kFilterCutoff, &VX_Engine::SmoothPlain},
    {kFilterResonance, &VX_Engine::SmoothPlain},
    {kFilterModSource, &VX_Engine::SelectFilterModSource},
    {kFilterMod, &VX_Engine::SmoothPlain},
    {kFilterEnvelope, &VX_Engine::SmoothPlain},
    {kFilterKeyTracking, &VX_Engine::SmoothPlain},
    {kFilterDrive, &VX_Engine::SmoothDrive},
    {kOsc1Volume, &VX_Engine::RefreshMixer},
    {kOsc2Volume, &VX_Engine::RefreshMixer},
    {kSubVolume, &VX_Engine::RefreshMixer},
    {kNoiseVolume, &VX_Engine::RefreshMixer},
    {kRingModVolume, &VX_Engine::RefreshMixer},
    {kTune, &VX_Engine::SmoothSemitones},
    {kVolume, &VX_Engine::SmoothPlain},
    {kAmpEnvAttack, &VX_Engine::SmoothAttack},
    {kAmpEnvDecay, &VX_Engine::SmoothDecay},
    {kAmpEnvSustain, &VX_Engine::SmoothPlain},
    {kAmpEnvRelease, &VX_Engine::SmoothRelease},
    {kAmpEnvVelocity, &VX_Engine::SmoothPlain},
    {kFilterEnvAttack, &VX_Engine::SmoothAttack},
    {kFilterEnvDecay, &VX_Engine::SmoothDecay},
    {kFilterEnvSustain, &VX_Engine::SmoothPlain},
    {kFilterEnvRelease, &VX_Engine::SmoothRelease},
    {kFilterEnvVelocity, &VX_Engine::SmoothPlain},
    {kLfo1Restart, &VX_Engine::CopyFlag, nullptr, &VX_EngineSettings::lfo1Restart},
    {kLfo1TempoSync, &VX_Engine::SwitchLfo1Sync},
    {kLfo1Type, &VX_Engine::SelectLfo1Type},
    {kLfo1Freq, &VX_Engine::SetLfo1Rate},
    {kLfo1Delay, &VX_Engine::SmoothPlain},
    {kLfo2Restart, &VX_Engine::CopyFlag, nullptr, &VX_EngineSettings::lfo2Restart},
    {kLfo2TempoSync, &VX_Engine::SwitchLfo2Sync},
    {kLfo2Type, &VX_Engine::SelectLfo2Type},
    {kLfo2Freq, &VX_Engine::SetLfo2Rate},
    {kLfo2Delay, &VX_Engine::SmoothLfo2Delay},
    {kOsc1PhaseOffset, &VX_Engine::SmoothPlain},
    {kOsc2PhaseOffset, &VX_Engine::SmoothPlain},
    {kFxParam1, &VX_Engine::SmoothPlain},
    {kDelayType, &VX_Engine::SelectDelayType},
    {kFxTempoSync, &VX_Engine::SwitchFxSync},
    {kFxTime, &VX_Engine::SetFxTime},
    {kFxParam2, &VX_Engine::SmoothFeedback},
    {kFxParam3, &VX_Engine::SmoothPlain},
    {kFxParam4, &VX_Engine::SmoothDelayTone},
    {kFxMix, &VX_Engine::SmoothFxMix},
    {kA440, &VX_Engine::SmoothPlain},
    {kPanMode, &VX_Engine::SmoothPlain},
    {kTranspose, &VX_Engine::SetTranspose},
    {kDrift, &VX_Engine::SetDrift},
    {kPolyphony, &VX_Engine::SetPolyphony},
    {kGlide, &VX_Engine::SmoothPlain},
    {kGlideMode, &VX_Engine::CopySetting, &VX_EngineSettings::glideMode},
    {kArpPitchTo, &VX_Engine::CopySetting, &VX_EngineSettings::arpPitchTo},
    {kArpTempoSync, &VX_Engine::SwitchArpSync},
    {kArpRange, &VX_Engine::SetArpRange},
    {kArpMode, &VX_Engine::SetArpMode},
    {kArpTempo, &VX_Engine::SetArpTempo},
    {kModWheelDestination, &VX_Engine::CopySetting, &VX_EngineSettings::modWheelDestination},
    {kPitchBendRange, &VX_Engine::SmoothPlain},
    {kQuality, &VX_Engine::CopyFlag, nullptr, &VX_EngineSettings::highQuality},
    {kUnisonVoices, &VX_Engine::SetUnisonVoices},
    {kUnisonDetune, &VX_Engine::SmoothDetune},
    {kUnisonStereo, &VX_Engine::SmoothStereoWidth},
    {kFilterDriveActive, &VX_Engine::SetFilterDriveActive},
    {kAftertouch, &VX_Engine::SmoothPlain},
    {kModWheel, &VX_Engine::SmoothPlain},
    {kAftertouchDestination, &VX_Engine::CopySetting, &VX_EngineSettings::aftertouchDestination},
    {kHighPassFilter, &VX_Engine::SmoothPlain},
    {kHighPassFilterActive, &VX_Engine::SetHighPassActive},
    {kLfo1FreqSynced, &VX_Engine::SelectLfo1Division},
    {kLfo2FreqSynced, &VX_Engine::SelectLfo2Division},
    {kArpTempoSynced, &VX_Engine::SelectArpDivision},
    {kFxTimeSynced, &VX_Engine::SelectFxDivision},
    {kVoiceAssign, &VX_Engine::SmoothPlain},
    {kReserved15, &VX_Engine::SmoothPlain},
    {kSlotLfo1Rate, &VX_Engine::SmoothPlain},
    {kSlotLfo2Rate, &VX_Engine::SmoothPlain},
};

const VX_Engine::Route& VX_Engine::RouteOf(int index)
{
  // By slot index; a slot without a route has no engine-level effect.
  static constexpr std::array<Route, kNumEngineSlots> byIndex = []
  {
    std::array<Route, kNumEngineSlots> routes{};
    for (const Route& route : kRoutes)
      routes[route.index] = route;
    return routes;
  }();
  return byIndex[index];
}

void VX_Engine::ApplyEngineParameter(int index, float y)
{
  const Action action = RouteOf(index).action;
  if (action) (this->*action)(index, y);
}

// --- Plain values ---------------------------------------------------------------------------

void VX_Engine::SmoothPlain(int index, float y)
{
  Smoothed(index, y);
}

void VX_Engine::CopySetting(int index, float y)
{
  mSettings.*RouteOf(index).setting = static_cast<int>(y);
}

void VX_Engine::CopyFlag(int index, float y)
{
  mSettings.*RouteOf(index).flag = y > 0.5f;
}

// --- Oscillators and pitch ------------------------------------------------------------------

void VX_Engine::SelectOscType(int index, float y)
{
  const int n = static_cast<int>(y);
  (index == kOsc1Type ? mSettings.osc1Type : mSettings.osc2Type) = n;
  Instant(index, static_cast<float>(n));
  mVoices.RefreshOscillatorEnabling();
  mVoices.MarkOscillatorEnabled(index == kOsc1Type ? VX_Voice::kOsc1 : VX_Voice::kOsc2);
}

void VX_Engine::SelectSubType(int index, float y)
{
  mSettings.subType = static_cast<int>(y);
  Instant(index, static_cast<float>(mSettings.subType));
  mVoices.RefreshOscillatorEnabling();
  mVoices.MarkOscillatorEnabled(VX_Voice::kSub);
}

void VX_Engine::SmoothOctaves(int index, float y)
{
  Smoothed(index, y * kOctave);
}

void VX_Engine::SmoothSemitones(int index, float y)
{
  Smoothed(index, y * kSemitone);
}

void VX_Engine::SmoothPitchModDepth(int index, float y)
{
  Smoothed(index, y * kOctave * 2.0f); // full modulation is two octaves either way
}

void VX_Engine::SmoothSubOctave(int index, float y)
{
  Smoothed(index, -kOctave * (y + 1.0f));
}

void VX_Engine::SetTranspose(int index, float y)
{
  // Entry 0 is "+3" octaves, entry 6 is "-3".
  Instant(index, static_cast<float>(3 - static_cast<int>(y)) * 12.0f * kSemitone);
}

void VX_Engine::SetDrift(int index, float y)
{
  Instant(index, y / 99.0f);
}

void VX_Engine::SmoothDetune(int index, float y)
{
  Smoothed(index, 1.5f * y + 0.1f);
}

void VX_Engine::SetUnisonVoices(int, float y)
{
  mSettings.unisonMode = static_cast<int>(y);
  mSettings.unisonCount = UnisonCount(mSettings.unisonMode);
}

// --- Filter and mixer -----------------------------------------------------------------------

void VX_Engine::SelectFilterModSource(int, float y)
{
  // The filter's list has no "Filter Envelope" entry, so its last two entries map to the
  // shared sources 6 and 7.
  const int n = static_cast<int>(y);
  mSettings.filterModSource = n >= 5 ? n + 1 : n;
  RefreshLfo1Heard();
}

void VX_Engine::SelectModSource(int index, float y)
{
  CopySetting(index, y);
  RefreshLfo1Heard();
}

void VX_Engine::RefreshLfo1Heard()
{
  const VX_EngineSettings& s = mSettings;
  // The wheel and aftertouch only scale LFO1: what reads it are the routes of its sources.
  const auto reads = [](int source)
  {
    return source == VX_VoiceControls::kSourceLfo1 ||
           source == VX_VoiceControls::kSourceLfo1PlusLfo2;
  };
  mSettings.lfo1Heard = reads(s.osc1PitchModSource) || reads(s.osc1ParamModSource) ||
                        reads(s.osc2PitchModSource) || reads(s.osc2ParamModSource) ||
                        reads(s.filterModSource);
}

void VX_Engine::SmoothDrive(int index, float y)
{
  Smoothed(index, y);
  RefreshMixerTargets();
}

void VX_Engine::SetFilterDriveActive(int, float y)
{
  mSettings.filterDriveActive = static_cast<int>(y) != 0;
  RefreshMixerTargets();
}

void VX_Engine::RefreshMixer(int, float)
{
  RefreshMixerTargets();
  mVoices.RefreshOscillatorEnabling();
}

void VX_Engine::RefreshMixerTargets()
{
  for (int index : {kOsc1Volume, kOsc2Volume, kSubVolume, kRingModVolume})
    Smoothed(index, Raw(index) * 0.5f);
  Smoothed(kNoiseVolume, std::max(Raw(kNoiseVolume), 0.0001f) * 0.25f);
}

void VX_Engine::SetHighPassActive(int, float)
{
  for (VX_CutoffTable& highPass : mHighPass)
    highPass.ClearState();
  RefreshMixerTargets();
}

// --- Envelopes ------------------------------------------------------------------------------

void VX_Engine::SmoothAttack(int index, float y)
{
  Smoothed(index, std::max(y, 1.0f));
}

void VX_Engine::SmoothDecay(int index, float y)
{
  Smoothed(index, std::max(y, 2.0f));
}

void VX_Engine::SmoothRelease(int index, float y)
{
  Smoothed(index, std::max(y, 50.0f));
}

// --- LFOs -----------------------------------------------------------------------------------

void VX_Engine::SwitchLfo1Sync(int index, float y)
{
  Smoothed(index, y);
  SetParameter(kLfo1Freq, Raw(kLfo1Freq));
  SetParameter(kLfo1FreqSynced, Raw(kLfo1FreqSynced));
}

void VX_Engine::SwitchLfo2Sync(int, float)
{
  SetParameter(kLfo2Freq, Raw(kLfo2Freq));
  SetParameter(kLfo2FreqSynced, Raw(kLfo2FreqSynced));
}

void VX_Engine::SelectLfo1Type(int index, float y)
{
  mSettings.lfo1Type = static_cast<int>(y);
  Instant(index, static_cast<float>(mSettings.lfo1Type));
}

void VX_Engine::SelectLfo2Type(int index, float y)
{
  mSettings.lfo2Type = static_cast<int>(y);
  Instant(index, static_cast<float>(mSettings.lfo2Type));
  mVoices.SelectLfo2(mSettings.lfo2Type);
}

void VX_Engine::SetLfo1Rate(int, float y)
{
  if (Raw(kLfo1TempoSync) < 0.5f) SetParameter(kSlotLfo1Rate, y);
}

void VX_Engine::SetLfo2Rate(int, float y)
{
  if (Raw(kLfo2TempoSync) < 0.5f) SetParameter(kSlotLfo2Rate, y);
}

void VX_Engine::SmoothLfo2Delay(int index, float y)
{
  Smoothed(index, y);
  mVoices.SetLfo2Delay(Target(index));
}

void VX_Engine::SelectLfo1Division(int, float y)
{
  SelectSyncedRate(kLfo1TempoSync, kSyncLfo1, y, kSlotLfo1Rate);
}

void VX_Engine::SelectLfo2Division(int, float y)
{
  SelectSyncedRate(kLfo2TempoSync, kSyncLfo2, y, kSlotLfo2Rate);
}

void VX_Engine::SelectSyncedRate(int syncSwitch, ETempoSync sync, float division, int rateSlot)
{
  if (Raw(syncSwitch) > 0.5f)
    SetParameter(rateSlot, mTempoSyncs[sync].Select(static_cast<int>(division)));
}

// --- Delay effect ---------------------------------------------------------------------------

void VX_Engine::SelectDelayType(int, float y)
{
  mDelay.Reset();
  mSettings.delayType = static_cast<int>(y);
}

void VX_Engine::SwitchFxSync(int, float)
{
  SetParameter(kFxTime, Raw(kFxTime));
  SetParameter(kFxTimeSynced, Raw(kFxTimeSynced));
}

void VX_Engine::SetFxTime(int, float y)
{
  if (Raw(kFxTempoSync) < 0.5f) Smoothed(kSlotDelayTime, std::max(y, 5.0f));
}

void VX_Engine::SelectFxDivision(int, float y)
{
  if (Raw(kFxTempoSync) > 0.5f)
  {
    // This list runs from the shortest value up, the division table from the longest down.
    mTempoSyncs[kSyncFx].Select(VX_TempoSync::kNumDivisions - 1 - static_cast<int>(y));
    Smoothed(kSlotDelayTime, mTempoSyncs[kSyncFx].DurationMs());
  }
}

void VX_Engine::SmoothFeedback(int index, float y)
{
  Smoothed(index, y * 0.95f);
}

void VX_Engine::SmoothDelayTone(int index, float y)
{
  Smoothed(index, y);
  mDelay.SetTone(y);
}

void VX_Engine::SmoothFxMix(int index, float y)
{
  const float m = y / 100.0f;
  Smoothed(index, m);
  // Equal-power cross-fade between the dry and the delayed signal.
  Smoothed(kSlotDelayDry, std::sin((1.0f - m) * kHalfPi));
  Smoothed(kSlotDelayWet, std::sin(m * kHalfPi));
}

// --- Output ---------------------------------------------------------------------------------

void VX_Engine::SmoothStereoWidth(int index, float y)
{
  Smoothed(index, y);
  const float x = (1.0f - y) * 0.5f;
  Smoothed(kSlotWidthSame, std::sin(x * kHalfPi));
  Smoothed(kSlotWidthCross, std::sin((1.0f - x) * kHalfPi));
}

// --- Voices and arpeggiator -----------------------------------------------------------------

void VX_Engine::SetPolyphony(int, float y)
{
  mSettings.polyphony = static_cast<int>(y + 1.0f);
  AllNotesOff();
}

void VX_Engine::SwitchArpSync(int, float)
{
  SetParameter(kArpTempo, Raw(kArpTempo));
  SetParameter(kArpTempoSynced, Raw(kArpTempoSynced));
}

void VX_Engine::SetArpRange(int, float y)
{
  mSettings.arpRange = static_cast<int>(y);
  mVoices.SetArpOctaves(mSettings.arpRange + 1);
}

void VX_Engine::SetArpMode(int, float y)
{
  mSettings.arpMode = static_cast<int>(y);
  mSettings.arpOn = mSettings.arpMode > 0;
  AllNotesOff();
  mVoices.SetArpMode(mSettings.arpMode);
}

void VX_Engine::SetArpTempo(int, float y)
{
  if (Raw(kArpTempoSync) < 0.5f) Smoothed(kSlotArpRate, y);
}

void VX_Engine::SelectArpDivision(int, float y)
{
  if (Raw(kArpTempoSync) > 0.5f)
    Smoothed(kSlotArpRate, mTempoSyncs[kSyncArp].Select(static_cast<int>(y)));
}

// What each parameter reaches inside the engine, and what it must leave alone: for every
// parameter, the slots it smooths or sets, the settings it copies and whether it retunes the
// delay's tone, checked against one table.

#include "engine/engine.h"
#include "engine/param_ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

/** Every settings field by name, so a row can say which ones a parameter may change. */
std::vector<std::pair<std::string, double>> SettingsFields(const VX_EngineSettings& s)
{
  return {{"filterDriveActive", s.filterDriveActive},
          {"filterType", s.filterType},
          {"unisonMode", s.unisonMode},
          {"unisonCount", s.unisonCount},
          {"delayType", s.delayType},
          {"osc1Type", s.osc1Type},
          {"osc2Type", s.osc2Type},
          {"subType", s.subType},
          {"lfo1Type", s.lfo1Type},
          {"lfo2Type", s.lfo2Type},
          {"osc1PitchModSource", s.osc1PitchModSource},
          {"osc1ParamModSource", s.osc1ParamModSource},
          {"osc2PitchModSource", s.osc2PitchModSource},
          {"osc2ParamModSource", s.osc2ParamModSource},
          {"filterModSource", s.filterModSource},
          {"modWheelDestination", s.modWheelDestination},
          {"aftertouchDestination", s.aftertouchDestination},
          {"highQuality", s.highQuality},
          {"arpOn", s.arpOn},
          {"arpMode", s.arpMode},
          {"arpPitchTo", s.arpPitchTo},
          {"oscRestart", s.oscRestart},
          {"lfo1Restart", s.lfo1Restart},
          {"lfo2Restart", s.lfo2Restart},
          {"arpRange", s.arpRange},
          {"polyphony", s.polyphony},
          {"glideMode", s.glideMode}};
}

struct Reach
{
  std::set<int> slots;
  std::set<std::string> settings;
  bool tone = false;
};

/** What SetParameter(index, value) changed in a fresh engine. */
Reach Observe(int index, float value)
{
  auto engine = std::make_unique<VX_Engine>();
  struct SlotValues
  {
    float target, current;
    uint8_t smoothing;
  };
  std::vector<SlotValues> before;
  for (int i = 0; i < kNumEngineSlots; ++i)
    before.push_back({engine->Slot(i).target, engine->Slot(i).current, engine->Slot(i).smoothing});
  const auto settingsBefore = SettingsFields(engine->Settings());
  const float toneBefore = engine->Delay().Tone();

  engine->SetParameter(index, value);

  Reach reach;
  for (int i = 0; i < kNumEngineSlots; ++i)
  {
    const SlotValues& a = before[i];
    const VX_ParamSlot& b = engine->Slot(i);
    if (a.target != b.target || a.current != b.current || a.smoothing != b.smoothing)
      reach.slots.insert(i);
  }
  const auto settingsAfter = SettingsFields(engine->Settings());
  for (size_t k = 0; k < settingsAfter.size(); ++k)
    if (settingsAfter[k].second != settingsBefore[k].second)
      reach.settings.insert(settingsAfter[k].first);
  reach.tone = engine->Delay().Tone() != toneBefore;
  return reach;
}

const std::set<int> kMixer = {kOsc1Volume, kOsc2Volume, kSubVolume, kNoiseVolume, kRingModVolume};

struct Row
{
  int index;
  float value;
  std::set<int> slots;
  std::set<std::string> settings = {};
  bool tone = false;
};

std::set<int> Own(int index)
{
  return {index};
}

std::set<int> With(std::set<int> a, const std::set<int>& b)
{
  a.insert(b.begin(), b.end());
  return a;
}

} // namespace

TEST(EngineRoutes, EveryParameterReachesWhatItMustAndNothingElse)
{
  // A fresh engine holds raw 0 in every slot: the tempo-sync switches are off, so the free
  // rates apply and the synced lists reach nothing.
  const Row rows[] = {
      {kOsc1Type, 2, Own(kOsc1Type), {"osc1Type"}},
      {kOsc1Scale, 1, Own(kOsc1Scale)},
      {kOsc1Freq, 3, Own(kOsc1Freq)},
      {kOsc1Param, 0.7f, Own(kOsc1Param)},
      {kOsc1FreqMod, 0.5f, Own(kOsc1FreqMod)},
      {kOsc1FreqModSource, 3, {}, {"osc1PitchModSource"}},
      {kOsc1ParamMod, 0.5f, Own(kOsc1ParamMod)},
      {kOsc1ParamModSource, 2, {}, {"osc1ParamModSource"}},
      {kOsc2Type, 4, Own(kOsc2Type), {"osc2Type"}},
      {kOsc2Scale, 2, Own(kOsc2Scale)},
      {kOsc2Freq, -5, Own(kOsc2Freq)},
      {kOsc2Param, 0.2f, Own(kOsc2Param)},
      {kOsc2FreqMod, 0.5f, Own(kOsc2FreqMod)},
      {kOsc2FreqModSource, 1, {}, {"osc2PitchModSource"}},
      {kOsc2ParamMod, 0.5f, Own(kOsc2ParamMod)},
      {kOsc2ParamModSource, 5, {}, {"osc2ParamModSource"}},
      {kSubType, 1, Own(kSubType), {"subType"}},
      {kSubOctave, 1, Own(kSubOctave)},
      {kOscRestart, 1, {}, {"oscRestart"}},
      {kFilterType, 2, {}, {"filterType"}},
      {kFilterCutoff, 0.3f, Own(kFilterCutoff)},
      {kFilterResonance, 0.8f, Own(kFilterResonance)},
      {kFilterModSource, 6, {}, {"filterModSource"}},
      {kFilterMod, 0.4f, Own(kFilterMod)},
      {kFilterEnvelope, 0.4f, Own(kFilterEnvelope)},
      {kFilterKeyTracking, 0.4f, Own(kFilterKeyTracking)},
      {kFilterDrive, 0.6f, With(Own(kFilterDrive), kMixer)},
      {kOsc1Volume, 0.6f, kMixer},
      {kOsc2Volume, 0.6f, kMixer},
      {kSubVolume, 0.6f, kMixer},
      {kNoiseVolume, 0.6f, kMixer},
      {kRingModVolume, 0.6f, kMixer},
      {kTune, 7, Own(kTune)},
      {kVolume, 0.4f, Own(kVolume)},
      {kAmpEnvAttack, 200, Own(kAmpEnvAttack)},
      {kAmpEnvDecay, 200, Own(kAmpEnvDecay)},
      {kAmpEnvSustain, 0.3f, Own(kAmpEnvSustain)},
      {kAmpEnvRelease, 200, Own(kAmpEnvRelease)},
      {kAmpEnvVelocity, 0.3f, Own(kAmpEnvVelocity)},
      {kFilterEnvAttack, 200, Own(kFilterEnvAttack)},
      {kFilterEnvDecay, 200, Own(kFilterEnvDecay)},
      {kFilterEnvSustain, 0.3f, Own(kFilterEnvSustain)},
      {kFilterEnvRelease, 200, Own(kFilterEnvRelease)},
      {kFilterEnvVelocity, 0.3f, Own(kFilterEnvVelocity)},
      {kLfo1Restart, 1, {}, {"lfo1Restart"}},
      {kLfo1TempoSync, 1, {kLfo1TempoSync, kSlotLfo1Rate}}, // re-applies the free rate
      {kLfo1Type, 3, Own(kLfo1Type), {"lfo1Type"}},
      {kLfo1Freq, 5, {kSlotLfo1Rate}},
      {kLfo1Delay, 300, Own(kLfo1Delay)},
      {kLfo2Restart, 1, {}, {"lfo2Restart"}},
      {kLfo2TempoSync, 1, {kSlotLfo2Rate}},
      {kLfo2Type, 7, Own(kLfo2Type), {"lfo2Type"}},
      {kLfo2Freq, 5, {kSlotLfo2Rate}},
      {kLfo2Delay, 300, Own(kLfo2Delay)},
      {kOsc1PhaseOffset, 0.25f, Own(kOsc1PhaseOffset)},
      {kOsc2PhaseOffset, 0.25f, Own(kOsc2PhaseOffset)},
      {kFxParam1, 0.5f, Own(kFxParam1)},
      {kDelayType, 3, {}, {"delayType"}},
      {kFxTempoSync, 1, {kSlotDelayTime}},
      {kFxTime, 450, {kSlotDelayTime}},
      {kFxParam2, 0.5f, Own(kFxParam2)},
      {kFxParam3, 0.5f, Own(kFxParam3)},
      {kFxParam4, 0.6f, Own(kFxParam4), {}, true},
      {kFxMix, 40, {kFxMix, kSlotDelayDry, kSlotDelayWet}},
      {kA440, 1, Own(kA440)},
      {kPanMode, 1, Own(kPanMode)},
      {kTranspose, 1, Own(kTranspose)},
      {kDrift, 50, Own(kDrift)},
      {kPolyphony, 5, {}, {"polyphony"}},
      {kGlide, 100, Own(kGlide)},
      {kGlideMode, 2, {}, {"glideMode"}},
      {kArpPitchTo, 2, {}, {"arpPitchTo"}},
      {kArpTempoSync, 1, {kSlotArpRate}},
      {kArpRange, 2, {}, {"arpRange"}},
      {kArpMode, 3, {}, {"arpMode", "arpOn"}},
      {kArpTempo, 6, {kSlotArpRate}},
      {kModWheelDestination, 2, {}, {"modWheelDestination"}},
      {kPitchBendRange, 11, Own(kPitchBendRange)},
      {kQuality, 1, {}, {"highQuality"}},
      {kUnisonVoices, 3, {}, {"unisonMode", "unisonCount"}},
      {kUnisonDetune, 0.5f, Own(kUnisonDetune)},
      {kUnisonStereo, 0.5f, {kUnisonStereo, kSlotWidthSame, kSlotWidthCross}},
      {kFilterDriveActive, 1, kMixer, {"filterDriveActive"}},
      {kAftertouch, 0.5f, Own(kAftertouch)},
      {kModWheel, 0.5f, Own(kModWheel)},
      {kAftertouchDestination, 3, {}, {"aftertouchDestination"}},
      {kHighPassFilter, 300, Own(kHighPassFilter)},
      {kHighPassFilterActive, 1, kMixer},
      {kLfo1FreqSynced, 4, {}},
      {kLfo2FreqSynced, 4, {}},
      {kArpTempoSynced, 4, {}},
      {kFxTimeSynced, 4, {}},
      {kVoiceAssign, 1, Own(kVoiceAssign)},
      {kReserved15, 1, Own(kReserved15)},
  };
  std::set<int> covered;
  for (const Row& row : rows)
  {
    covered.insert(row.index);
    const Reach reach = Observe(row.index, row.value);
    SCOPED_TRACE(testing::Message() << "parameter " << row.index);
    EXPECT_EQ(reach.slots, row.slots);
    EXPECT_EQ(reach.settings, row.settings);
    EXPECT_EQ(reach.tone, row.tone);
  }
  EXPECT_EQ(covered.size(), static_cast<size_t>(kNumParams)) << "a row for every parameter";
}

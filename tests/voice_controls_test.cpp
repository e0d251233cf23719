// The voices' shared control pass: a voice that did not play in a pass keeps the modulation
// amounts it last played with, because a note it starts later restarts its oscillators at them.

#include "engine/engine_settings.h"
#include "engine/param_ids.h"
#include "engine/param_slot.h"
#include "engine/voice_controls.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

struct RoutingFixture : testing::Test
{
  std::array<VX_ParamSlot, kNumEngineSlots> slots;
  VX_EngineSettings settings;
  VX_VoiceControls controls;

  RoutingFixture()
  {
    settings.osc1PitchModSource = VX_VoiceControls::kSourceLfo1;
    settings.filterModSource = VX_VoiceControls::kSourceAmpEnvelope;
    slots[kOsc1FreqMod].current = 0.5f;
    slots[kFilterMod].current = 0.25f;
    for (int v = 0; v < VX_VoiceControls::kVoices; ++v)
    {
      controls.lfo1[v] = 0.1f * static_cast<float>(v + 1);
      controls.ampEnvelope[v] = 1.0f;
    }
  }
};

TEST_F(RoutingFixture, OnlyTheVoicesThatPlayTakeNewAmounts)
{
  controls.RouteSources(settings, slots.data(), 0xFFu);
  const VX_VoiceControls before = controls;
  slots[kFilterMod].current = 1.0f;
  for (const unsigned played : {0x01u, 0x80u, 0xA5u, 0x0Fu, 0xF0u})
  {
    controls = before;
    for (float& lfo : controls.lfo1)
      lfo = -lfo;
    controls.RouteSources(settings, slots.data(), played);
    for (int v = 0; v < VX_VoiceControls::kVoices; ++v)
    {
      SCOPED_TRACE(testing::Message() << "lanes " << played << ", voice " << v);
      const bool plays = (played >> v) & 1u;
      EXPECT_EQ(controls.osc1PitchMod[v], plays ? -before.lfo1[v] * 0.5f : before.osc1PitchMod[v]);
      EXPECT_EQ(controls.filterMod[v], plays ? 1.0f : before.filterMod[v]);
    }
  }
}

} // namespace

// The controls that follow other parameters, whatever changed them (the user, host automation, a
// preset, a restored state), and the readout that follows the value it shows and times out.

#include "render_scratch_dir.h"
#include "support/editor_fixture.h"

#include "engine/param_ids.h"
#include "plugin/byte_chunk.h"
#include "ui/control_tags.h"
#include "ui/itext_control.h"
#include "ui/parameter_readout.h"
#include "ui/vantrix_editor.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Step
{
  int param;
  double value; // real value
  std::vector<int> shown;
  std::vector<int> hidden;
  std::vector<std::pair<int, std::string>> labels;
};

// Applied in order, so the table also covers the way from each setting to the next.
const std::vector<Step> kSteps = {
    {kOsc1Type, 0, {}, {38, 39, 40}, {{9, "N/A"}}},
    {kOsc1Type, 2, {38, 39, 40}, {}, {{9, "PW"}}},
    {kOsc1Type, 1, {}, {38, 39, 40}, {{9, "N/A"}}},
    {kOsc1Type, 3, {38, 39, 40}, {}, {{9, "SYNC"}}},
    {kOsc1Type, 4, {38, 39, 40}, {}, {{9, "SYNC"}}},
    {kOsc1Type, 5, {38, 39, 40}, {}, {{9, "SHAPE"}}},
    {kOsc2Type, 2, {41, 42, 43}, {}, {{10, "PW"}}},
    {kOsc2Type, 0, {}, {41, 42, 43}, {{10, "N/A"}}},
    {kOsc2Type, 5, {41, 42, 43}, {}, {{10, "SHAPE"}}},
    {kFilterType, 0, {23, 24}, {21, 22}, {{20, "HP"}}},
    {kFilterType, 2, {}, {21, 22, 23, 24}, {{20, "N/A"}}},
    {kFilterType, 1, {21, 22}, {23, 24}, {{20, "DRIVE"}}},
    {kLfo1TempoSync, 1, {27}, {25}, {}},
    {kLfo1TempoSync, 0, {25}, {27}, {}},
    {kLfo2TempoSync, 1, {28}, {26}, {}},
    {kLfo2TempoSync, 0, {26}, {28}, {}},
    {kArpTempoSync, 1, {30}, {29}, {}},
    {kArpTempoSync, 0, {29}, {30}, {}},
    {kFxTempoSync, 0, {46, 31}, {32}, {}},
    {kDelayType,
     3,
     {46, 31},
     {32},
     {{48, "TIME"}, {49, "FEED"}, {50, "MOD"}, {51, "TONE"}, {52, "MIX"}}},
    {kDelayType, 4, {46}, {}, {{51, "RATE"}}},
    {kFxTempoSync, 1, {46, 32}, {31}, {{51, "RATE"}}},
    {kDelayType, 5, {46, 32}, {31}, {{51, "RATE"}}},
    {kDelayType, 2, {46}, {}, {{51, "LP"}}},
    {kFxTempoSync, 0, {46, 31}, {32}, {{51, "LP"}}},
    {kDelayType, 0, {46}, {}, {{51, "LP"}}},
    {kDelayType, 1, {46}, {}, {{48, "TIME"}, {51, "LP"}, {52, "MIX"}}},
};

/** A way a parameter's new value reaches the instrument. */
struct Source
{
  const char* name;
  // Gives plug the values of source (in which the step was just made) the way this source does.
  std::function<void(Vantrix& plug, Vantrix& source, int param, const std::string& scratch)> apply;
};

const Source kSources[] = {
    {"user", [](Vantrix& plug, Vantrix& source, int param, const std::string&)
     { plug.SendParameterFromEditor(param, source.GetParam(param)->NormalisedValue()); }},
    {"host automation",
     [](Vantrix& plug, Vantrix& source, int param, const std::string&)
     {
       // As the binding delivers a host's value: the parameter, then the editor.
       const double normalised = source.GetParam(param)->NormalisedValue();
       plug.GetParam(param)->SetValue(plug.GetParam(param)->RealFromNormalised(normalised));
       plug.NotifyEditorParamChange(param, EParamSource::kHost);
       plug.SendValueToEditor(param, normalised, true);
     }},
    {"preset",
     [](Vantrix& plug, Vantrix& source, int, const std::string& scratch)
     {
       const std::string path = scratch + "/step.vxp";
       ASSERT_EQ(source.TrySavePresetFile(path), "");
       ASSERT_EQ(plug.TryLoadPresetFile(path), "");
     }},
    {"state",
     [](Vantrix& plug, Vantrix& source, int, const std::string&)
     {
       IByteChunk chunk;
       ASSERT_TRUE(source.WriteState(chunk));
       ASSERT_GT(plug.ReadState(chunk, 0), 0);
       plug.AfterStateRestore();
     }},
};

class DependentControls : public EditorFixture
{
protected:
  std::unique_ptr<IGraphics> OpenEditor() { return OpenEditor(*plug); }
  std::unique_ptr<IGraphics> OpenEditor(Vantrix& instrument)
  {
    auto editor = CreateEditor(instrument, 1.0f, 1.0f);
    editor->SetPlatform(&platform);
    return editor;
  }

  static void ExpectLabel(const IGraphics& editor, int tag, const std::string& text)
  {
    auto* label = dynamic_cast<ITextControl*>(editor.GetControlWithTag(tag));
    ASSERT_NE(label, nullptr) << "tag " << tag;
    EXPECT_EQ(label->GetStr(), text) << "tag " << tag;
  }

  static void ExpectShown(const IGraphics& editor, const std::vector<int>& tags, bool shown)
  {
    for (const int tag : tags)
    {
      const IControl* control = editor.GetControlWithTag(tag);
      ASSERT_NE(control, nullptr) << "tag " << tag;
      EXPECT_EQ(control->IsHidden(), !shown) << "tag " << tag;
    }
  }

  static void ExpectStep(const IGraphics& editor, const Step& step)
  {
    ExpectShown(editor, step.shown, true);
    ExpectShown(editor, step.hidden, false);
    for (const auto& [tag, text] : step.labels)
      ExpectLabel(editor, tag, text);
    // Its place belongs to the delay time, whatever the settings.
    ExpectShown(editor, {kFxParam1Tag}, false);
  }

  /** The name and value texts of the readout, or empty strings when it is hidden. */
  static std::pair<std::string, std::string> Readout(const IGraphics& editor)
  {
    auto* name = dynamic_cast<ITextControl*>(editor.GetControlWithTag(kReadoutNameTag));
    auto* value = dynamic_cast<ITextControl*>(editor.GetControlWithTag(kReadoutValueTag));
    if (!name || !value || name->IsHidden()) return {};
    return {name->GetStr(), value->GetStr()};
  }

  /** The pointer onto the middle of the first control bound to param. */
  static void Hover(IGraphics& editor, int param)
  {
    editor.ForAllControls(
        [&](IControl& c)
        {
          if (c.GetParamIdx() == param && !c.IsHidden())
            editor.OnMouseMove(c.GetRECT().MW(), c.GetRECT().MH(), {});
        });
  }
};

TEST_F(DependentControls, FollowTheirParametersWhateverChangedThem)
{
  for (const Source& source : kSources)
  {
    SCOPED_TRACE(source.name);
    // On the heap: two instruments outgrow a Windows thread's stack.
    const auto target = std::make_unique<Vantrix>(std::string_view());
    const auto mirror = std::make_unique<Vantrix>(std::string_view());
    const std::string scratch = ScratchDir().string();
    const auto editor = OpenEditor(*target);
    for (const Step& step : kSteps)
    {
      SCOPED_TRACE(testing::Message() << "parameter " << step.param << " = " << step.value);
      mirror->GetParam(step.param)->SetValue(step.value);
      source.apply(*target, *mirror, step.param, scratch);
      ASSERT_EQ(target->GetParam(step.param)->Value(), step.value);
      ExpectStep(*editor, step);
    }
  }
}

TEST_F(DependentControls, AnOpeningEditorShowsOnlyWhatTheSettingsUse)
{
  plug->GetParam(kOsc1Type)->SetValue(0);
  plug->GetParam(kOsc2Type)->SetValue(3);
  plug->GetParam(kFilterType)->SetValue(2);
  plug->GetParam(kLfo2TempoSync)->SetValue(1);
  plug->GetParam(kDelayType)->SetValue(3);
  plug->GetParam(kFxTempoSync)->SetValue(1);
  const auto editor = OpenEditor();
  ExpectStep(*editor, {kOsc1Type, 0, {}, {38, 39, 40}, {{9, "N/A"}}});
  ExpectStep(*editor, {kOsc2Type, 3, {41, 42, 43}, {}, {{10, "SYNC"}}});
  ExpectStep(*editor, {kFilterType, 2, {}, {21, 22, 23, 24}, {{20, "N/A"}}});
  ExpectStep(*editor, {kLfo2TempoSync, 1, {28, 25}, {26, 27}, {}});
  ExpectStep(*editor, {kDelayType, 3, {46, 32}, {31}, {{51, "TONE"}}});
  // The hidden twin takes no pointer: the pointer over the place reads out the one showing.
  Hover(*editor, kLfo2FreqSynced);
  EXPECT_EQ(Readout(*editor).first, "LFO2 FREQ (SYNCED): ");
}

TEST_F(DependentControls, TheReadoutFollowsItsValueAndHidesAtThe151stTickAfterItWasShown)
{
  const auto editor = OpenEditor();
  const auto tick = [&](int times)
  {
    for (int i = 0; i < times; ++i)
      plug->OnIdleTimer();
  };
  tick(400); // nothing shown yet: nothing to time out
  Hover(*editor, kFilterCutoff);
  EXPECT_EQ(Readout(*editor).first, "FILTER CUTOFF: ");
  tick(150);
  EXPECT_NE(Readout(*editor).first, "") << "still up at the 150th tick";
  tick(1);
  EXPECT_EQ(Readout(*editor).first, "") << "hidden at the 151st";

  // A knob dragged for longer than the timeout: every new value shows the readout again.
  Hover(*editor, kFilterCutoff);
  for (int i = 0; i < 10; ++i)
  {
    tick(100);
    plug->SendParameterFromEditor(kFilterCutoff, 0.05 * i);
  }
  EXPECT_EQ(Readout(*editor).second, "45.0 ");
  // Automation of another parameter does not refresh it; automation of its own does.
  tick(149);
  plug->SendValueToEditor(kFilterResonance, 0.5, true);
  tick(2);
  EXPECT_EQ(Readout(*editor).first, "");
  plug->GetParam(kFilterCutoff)->SetValue(0.25);
  plug->SendValueToEditor(kFilterCutoff, 0.25, true);
  EXPECT_EQ(Readout(*editor).second, "25.0 ");
}
} // namespace

// The editor's layout: the table's rows bind real parameters where they should, have unique tags
// and sit inside the editor without covering each other, and the editor attaches them in order.

#include "support/editor_fixture.h"

#include "engine/param_ids.h"
#include "ui/control_tags.h"
#include "ui/editor_layout_table.h"
#include "ui/itext_control.h"
#include "ui/vantrix_editor.h"
#include "ui/vx_caption_control.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace
{
const IRECT kEditor(0, 0, kEditorWidth, kEditorHeight);

bool SameRect(const IRECT& a, const IRECT& b)
{
  return a.L == b.L && a.T == b.T && a.R == b.R && a.B == b.B;
}

bool Overlap(const IRECT& a, const IRECT& b)
{
  return std::max(a.L, b.L) < std::min(a.R, b.R) && std::max(a.T, b.T) < std::min(a.B, b.B);
}

TEST(EditorLayoutTable, EveryParameterIsBoundWhereItBelongs)
{
  // A strip with the caption that gives it a menu, and the drift's caption with the invisible
  // slider over it, bind their parameter twice; these have no control of their own.
  const std::set<int> boundTwice = {kOsc1Type, kOsc2Type, kSubType,    kLfo1Type,
                                    kLfo2Type, kDrift,    kArpPitchTo, kArpMode};
  const std::set<int> unbound = {kPanMode, kReserved15};
  std::array<int, kNumParams> bindings{};
  for (const LayoutRow& row : EditorLayoutRows())
  {
    if (row.param == IControl::kNoParameter) continue;
    ASSERT_GE(row.param, 0);
    ASSERT_LT(row.param, kNumParams);
    ++bindings[std::size_t(row.param)];
  }
  for (int param = 0; param < kNumParams; ++param)
  {
    const int expected = boundTwice.contains(param) ? 2 : unbound.contains(param) ? 0 : 1;
    EXPECT_EQ(bindings[std::size_t(param)], expected) << "parameter " << param;
  }
}

TEST(EditorLayoutTable, TagsAreUnique)
{
  std::set<int> tags;
  for (const LayoutRow& row : EditorLayoutRows())
  {
    if (row.tag != IControl::kNoTag)
    {
      EXPECT_TRUE(tags.insert(row.tag).second) << row.tag;
    }
  }
}

TEST(EditorLayoutTable, EveryControlLiesInsideTheEditor)
{
  for (const LayoutRow& row : EditorLayoutRows())
  {
    SCOPED_TRACE(testing::Message() << "row at " << row.rect.L << ", " << row.rect.T);
    // The version label's rectangle reaches below the editor; its line of text is inside.
    if (row.tag == kVersionLabelTag)
      EXPECT_TRUE(kEditor.Contains(row.rect.MW(), row.rect.MH()));
    else
      EXPECT_TRUE(row.rect.L >= kEditor.L && row.rect.T >= kEditor.T && row.rect.R <= kEditor.R &&
                  row.rect.B <= kEditor.B)
          << "kind " << int(row.kind);
  }
}

TEST(EditorLayoutTable, ControlsCoverEachOtherOnlyWhereTheyAreStacked)
{
  // Rows by their attach number (from 1): the delay type's caption holds the tempo-sync
  // switch; the oscillators' phase sliders touch the wave selector above them; the delay's
  // five names are wider than the sliders' spacing; the version label lies on the keyboard.
  const std::set<std::pair<int, int>> meant = {{1, 22},  {2, 22},  {11, 23}, {12, 23}, {72, 73},
                                               {81, 82}, {82, 83}, {83, 84}, {84, 85}, {105, 113}};
  const auto rows = EditorLayoutRows();
  std::set<std::pair<int, int>> found;
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size(); ++j)
    {
      const LayoutRow& a = rows[i];
      const LayoutRow& b = rows[j];
      // The readout shows over the preset bar only while hovering; stacked rows take turns.
      if (a.group == kReadoutGroup || b.group == kReadoutGroup) continue;
      if (SameRect(a.rect, b.rect) || !Overlap(a.rect, b.rect)) continue;
      found.insert({int(i) + 1, int(j) + 1});
    }
  EXPECT_EQ(found, meant);
}

using EditorLayout = EditorFixture;

TEST_F(EditorLayout, TheEditorAttachesEveryRowInOrder)
{
  const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, 1.0f, 1.0f);
  const auto rows = EditorLayoutRows();
  std::size_t next = 0;
  // The browser attaches lists of its own after itself; every row appears in the table's order.
  for (int i = 0; i < editor->NControls() && next < rows.size(); ++i)
  {
    const IControl& c = *editor->GetControl(i);
    const LayoutRow& row = rows[next];
    if (SameRect(c.GetRECT(), row.rect) && c.GetParamIdx() == row.param && c.GetTag() == row.tag &&
        c.GetGroup() == row.group)
      ++next;
  }
  EXPECT_EQ(next, rows.size()) << "row " << next + 1 << " is missing or out of order";
}

TEST_F(EditorLayout, AnOpenedEditorShowsTheVersionAndHidesTheReadout)
{
  const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, 1.0f, 1.0f);
  auto* version = dynamic_cast<ITextControl*>(editor->GetControlWithTag(kVersionLabelTag));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->GetStr(), "1.0.10");
  int readoutControls = 0;
  editor->ForControlInGroup(kReadoutGroup,
                            [&](IControl& c)
                            {
                              EXPECT_TRUE(c.IsHidden());
                              ++readoutControls;
                            });
  EXPECT_EQ(readoutControls, 3);
}

TEST_F(EditorLayout, HoveringABoundControlReadsOutItsParameter)
{
  struct Case
  {
    int param;
    double value;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {kAmpEnvAttack, 12.3, "AMP ENV ATTACK: ", "12.3 MS"},
      {kFilterCutoff, 0.5, "FILTER CUTOFF: ", "50.0 "},
      {kOsc1Type, 1.0, "OSC1 TYPE: ", "SAW"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    plug->GetParam(c.param)->SetValue(c.value);
    const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, 1.0f, 1.0f);
    IRECT at;
    editor->ForAllControls(
        [&](IControl& control)
        {
          if (control.GetParamIdx() == c.param) at = control.GetRECT();
        });
    editor->OnMouseMove(at.MW(), at.MH(), {});
    auto* name = dynamic_cast<ITextControl*>(editor->GetControlWithTag(kReadoutNameTag));
    auto* value = dynamic_cast<ITextControl*>(editor->GetControlWithTag(kReadoutValueTag));
    ASSERT_TRUE(name && value);
    EXPECT_FALSE(name->IsHidden());
    EXPECT_EQ(name->GetStr(), c.name);
    EXPECT_EQ(value->GetStr(), c.text);
    editor->OnMouseMove(5, 640, {});
    EXPECT_TRUE(name->IsHidden()) << "leaving the control hides the readout";
  }
}

TEST_F(EditorLayout, EveryCaptionOffersItsEntriesOrATextEntryForItsNumber)
{
  const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, 1.0f, 1.0f);
  editor->SetPlatform(&platform);
  std::vector<VXCaptionControl*> captions;
  editor->ForAllControls(
      [&](IControl& c)
      {
        auto* caption = dynamic_cast<VXCaptionControl*>(&c);
        if (caption && caption->GetParam() && !caption->IsHidden()) captions.push_back(caption);
      });
  ASSERT_FALSE(captions.empty());
  for (VXCaptionControl* caption : captions)
  {
    const IParam& param = *caption->GetParam();
    SCOPED_TRACE(std::string(param.Name()));
    const float x = caption->GetRECT().MW();
    const float y = caption->GetRECT().MH();
    if (editor->GetMouseControl(x, y) != caption)
    {
      // The drift's value is changed by dragging the invisible slider over its caption.
      EXPECT_EQ(caption->GetParamIdx(), kDrift);
      continue;
    }
    platform.shownMenu = nullptr;
    platform.textEntry.clear();
    editor->OnMouseDown(x, y, kLeft);
    editor->OnMouseUp(x, y, kLeft);
    if (param.Type() == IParam::kTypeEnum || param.FindDisplayText(param.Min()))
    {
      // A menu of the parameter's own entries; the last one chosen applies.
      IPopupMenu* menu = editor->GetPopupMenu();
      ASSERT_NE(menu, nullptr);
      ASSERT_EQ(menu->NItems(), int(param.Max() - param.Min()) + 1);
      menu->SetChosenItemIdx(menu->NItems() - 1);
      editor->OnPopupMenuClosed(menu);
      EXPECT_EQ(param.Value(), param.Max());
    }
    else
    {
      // A text entry holding the shown value; the largest value typed in applies.
      EXPECT_EQ(platform.textEntry, std::string(param.CurrentValueText().view()));
      ASSERT_EQ(editor->GetTextEntryControl(), caption);
      const std::string typed(param.FormatValue(param.Max(), false).view());
      editor->OnTextEntryClosed(&typed);
      EXPECT_NEAR(param.Value(), param.Max(), 1e-3 * (param.Max() - param.Min())) << typed;
    }
  }
}

TEST_F(EditorLayout, EveryOtherBoundControlEditsItsParameterWithThePointer)
{
  const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, 1.0f, 1.0f);
  editor->SetPlatform(&platform);
  std::vector<IControl*> controls;
  editor->ForAllControls(
      [&](IControl& c)
      {
        // Captions offer menus and text entries (above).
        if (c.GetParam() && !dynamic_cast<VXCaptionControl*>(&c)) controls.push_back(&c);
      });
  ASSERT_GT(controls.size(), 60u);
  for (IControl* control : controls)
  {
    // The edits so far may have switched it for its twin (a tempo sync, a filter type).
    if (control->IsHidden()) continue;
    const int param = control->GetParamIdx();
    SCOPED_TRACE(std::string(plug->GetParam(param)->Name()));
    const IRECT r = control->GetRECT();
    IControl* hit = editor->GetMouseControl(r.MW(), r.MH());
    // A selector picture under its caption takes its clicks through the caption's menu.
    if (hit != control && hit && dynamic_cast<VXCaptionControl*>(hit) &&
        hit->GetParamIdx() == param && SameRect(hit->GetRECT(), r))
      continue;
    ASSERT_EQ(hit, control) << "something covers it";
    host.calls.clear();
    // A press near the top and a drag upwards: knobs, sliders and wheels move, strips take the
    // press (a switch toggles, a selector picks the entry there).
    const float y = r.T + std::min(4.0f, r.H() / 4);
    editor->OnMouseDown(r.MW(), y, kLeft);
    for (int i = 1; i <= 20; ++i)
      editor->OnMouseMove(r.MW(), y - float(i), kLeft);
    editor->OnMouseUp(r.MW(), y - 20, kLeft);
    const std::string index = std::to_string(param);
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front(), "begin " + index);
    EXPECT_EQ(host.calls[1], "perform " + index);
    EXPECT_EQ(host.calls.back(), "end " + index);
    // The host hears the value set (a list parameter snaps it to its nearest entry).
    const IParam& changed = *plug->GetParam(param);
    EXPECT_DOUBLE_EQ(changed.Constrain(changed.RealFromNormalised(host.performed.back())),
                     changed.Value());
  }
}
} // namespace

// The editor's parameter controls: gearing, fine adjustment, stepping, the wheel, switches,
// captions, buttons and value prompts, on the edge cases that decide how they feel.

#include "support/editor_fixture.h"

#include "engine/param_ids.h"
#include "ui/vx_button_control.h"
#include "ui/vx_caption_control.h"
#include "ui/vx_image_strip_control.h"
#include "ui/vx_knob_control.h"
#include "ui/vx_slider_control.h"

#include <cmath>

namespace
{
constexpr double kGearing = 10.0;
const IRECT kKnobRect(100, 100, 145, 145); // 45 pixels high, as in the editor

class EditorControls : public EditorFixture
{
protected:
  VXKnobControl* AttachKnob(int param)
  {
    return Attach(
        std::make_unique<VXKnobControl>(kKnobRect, graphics.LoadSVG("knob.svg"), param, kGearing));
  }
  VXSliderControl* AttachSlider(int param, double gearing, EDirection direction)
  {
    const IRECT rect =
        direction == EDirection::Vertical ? IRECT(300, 100, 320, 181) : IRECT(300, 100, 347, 114);
    return Attach(std::make_unique<VXSliderControl>(
        rect,
        graphics.LoadSVG(direction == EDirection::Vertical ? "slider-handle.svg"
                                                           : "slider-handle-h.svg"),
        graphics.LoadSVG("empty.svg"), param, gearing, direction));
  }
  /** Whether every value the host was told is a whole entry of param. */
  bool AllWholeSteps(int param) const
  {
    const IParam& p = *plug->GetParam(param);
    for (double v : host.performed)
    {
      const double real = p.Min() + v * (p.Max() - p.Min());
      if (std::abs(real - std::round(real)) > 1e-9) return false;
    }
    return !host.performed.empty();
  }
};

TEST_F(EditorControls, AFullKnobSweepTakesGearingTimesTheKnobHeight)
{
  auto* knob = AttachKnob(kFilterResonance);
  knob->SetValueFromDelegate(0.0);
  Drag(120, 120, 0, -225);
  EXPECT_NEAR(knob->GetValue(), 0.5, 1e-9);
  Drag(120, 120, 0, -225, kFine);
  EXPECT_NEAR(knob->GetValue(), 0.55, 1e-9) << "fine adjustment gears ten times slower";
}

TEST_F(EditorControls, AKnobOnAListParameterMovesInWholeEntriesWithOrWithoutAlt)
{
  for (const IMouseMod& mod : {IMouseMod{}, kAlt})
  {
    auto* knob = AttachKnob(kLfo1FreqSynced);
    host.performed.clear();
    Drag(120, 120, 0, -40, mod);
    EXPECT_TRUE(AllWholeSteps(kLfo1FreqSynced)) << "alt " << mod.A;
    EXPECT_NE(knob->GetValue(), plug->GetParam(kLfo1FreqSynced)->DefaultValue(true));
  }
}

TEST_F(EditorControls, ASemitoneKnobSnapsOnlyWhileAltIsHeld)
{
  AttachKnob(kOsc1Freq);
  Drag(120, 120, 0, -7, kAlt);
  EXPECT_TRUE(AllWholeSteps(kOsc1Freq));
  host.performed.clear();
  Drag(120, 120, 0, -7);
  EXPECT_FALSE(AllWholeSteps(kOsc1Freq)) << "continuous without alt";
}

TEST_F(EditorControls, AKnobWithFineStepsNeverSnaps)
{
  // "Volume" steps by 0.1 and is not stepped: alt changes nothing.
  auto* knob = AttachKnob(kVolume);
  knob->SetValueFromDelegate(0.0);
  Drag(120, 120, 0, -9, kAlt);
  EXPECT_NEAR(knob->GetValue(), 9.0 / 450.0, 1e-9);
}

TEST_F(EditorControls, AKnobHeldAtTheTopMovesBackAtOnce)
{
  auto* knob = AttachKnob(kFilterResonance);
  knob->SetValueFromDelegate(1.0);
  IMouseMod left = kLeft;
  graphics.OnMouseDown(120, 120, left);
  graphics.OnMouseMove(120, 20, left); // far past the top
  EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0);
  graphics.OnMouseMove(120, 29, left); // 9 pixels back down
  EXPECT_NEAR(knob->GetValue(), 1.0 - 9.0 / 450.0, 1e-9);
  graphics.OnMouseUp(120, 29, left);
}

TEST_F(EditorControls, KnobWheelNotchesAreSmallUnlessTheParameterHasCoarseSteps)
{
  struct Case
  {
    int param;
    IMouseMod mod;
    float notch;
    double start;
    double expected;
  };
  const Case cases[] = {
      {kFilterResonance, {}, 1, 0.5, 0.505},
      {kFilterResonance, kFine, 1, 0.5, 0.5005},
      {kFilterResonance, {}, -1, 0.5, 0.495},
      {kOsc1Freq, {}, 1, 0.5, 0.505},                     // semitones, not stepped
      {kOsc1Freq, kAlt, 1, 0.5, 13.0 / 24.0},             // with alt: one semitone of 24
      {kLfo1FreqSynced, {}, -1, 10.0 / 19.0, 9.0 / 19.0}, // a list: one entry of 20
      {kLfo1FreqSynced, {}, 1, 19.0 / 19.0, 1.0},         // held at the last entry
  };
  for (const Case& c : cases)
  {
    auto* knob = AttachKnob(c.param);
    knob->SetValueFromDelegate(c.start);
    graphics.OnMouseWheel(120, 120, c.mod, c.notch);
    EXPECT_NEAR(knob->GetValue(), c.expected, 1e-9) << "param " << c.param;
  }
}

TEST_F(EditorControls, ASliderDraggedPastItsTopLosesTheExcess)
{
  auto* slider = AttachSlider(kAmpEnvSustain, 4.0, EDirection::Vertical);
  slider->SetValueFromDelegate(0.9);
  const float travel = slider->GetTrackRECT().H(); // 81 - 23 pixels
  IMouseMod left = kLeft;
  graphics.OnMouseDown(310, 150, left);
  graphics.OnMouseMove(310, 150 - travel * 4.0f, left); // a full sweep up from 0.9
  EXPECT_DOUBLE_EQ(slider->GetValue(), 1.0);
  graphics.OnMouseMove(310, 150 - travel * 4.0f + 4.0f, left);
  EXPECT_NEAR(slider->GetValue(), 1.0 - 4.0 / (travel * 4.0), 1e-6)
      << "turning back moves the handle at once";
  graphics.OnMouseUp(310, 150, left);
}

TEST_F(EditorControls, AHorizontalSliderTravelsItsWidthLessTheHandle)
{
  auto* slider = AttachSlider(kOsc1PhaseOffset, 4.0, EDirection::Horizontal);
  slider->SetValueFromDelegate(0.0);
  EXPECT_FLOAT_EQ(slider->GetTrackRECT().W(), 47.0f - 3.0f);
  Drag(310, 107, 44.0f * 2.0f, 0); // half a sweep at gearing 4
  EXPECT_NEAR(slider->GetValue(), 0.5, 1e-6);
}

TEST_F(EditorControls, OneSliderWheelNotchMovesExactlyAHundredthWithoutSnapping)
{
  for (const auto& [mod, step] : {std::pair{IMouseMod{}, 0.01}, std::pair{kFine, 0.001}})
  {
    auto* slider = AttachSlider(kFxMix, 4.0, EDirection::Vertical); // steps of 1 in 0..100
    slider->SetValueFromDelegate(0.5);
    graphics.OnMouseWheel(310, 150, mod, 1);
    EXPECT_NEAR(slider->GetValue(), 0.5 + step, 1e-12);
  }
}

TEST_F(EditorControls, ATwoStateStripTogglesOnEveryClickAndTwiceOnADoubleClick)
{
  auto* strip = Attach(std::make_unique<VXImageStripControl>(
      IRECT(10, 10, 46, 30), graphics.LoadSVG("b-a440.svg"), kA440));
  ASSERT_EQ(strip->NFrames(), 2);
  Click(20, 20);
  EXPECT_DOUBLE_EQ(Real(kA440), 1.0);
  Click(20, 20);
  EXPECT_DOUBLE_EQ(Real(kA440), 0.0);
  graphics.OnMouseDown(20, 20, kLeft);
  graphics.OnMouseUp(20, 20, kLeft);
  graphics.OnMouseDblClick(20, 20, kLeft);
  graphics.OnMouseUp(20, 20, kLeft);
  EXPECT_DOUBLE_EQ(Real(kA440), 0.0) << "a fast double click toggles twice";
}

TEST_F(EditorControls, AStripOfManyFramesTakesItsValueFromTheClickHeight)
{
  // The octave switch is inverted: the top of the control is the lowest entry.
  Attach(std::make_unique<VXImageStripControl>(
      IRECT(49, 198, 79, 275), graphics.LoadSVG("select-scale.svg"), kOsc1Scale, true));
  struct Case
  {
    float y;
    double entry;
  };
  for (const Case& c : {Case{200, 2}, Case{236, 1}, Case{273, 0}})
  {
    Click(60, c.y);
    EXPECT_DOUBLE_EQ(Real(kOsc1Scale), c.entry) << "y " << c.y;
  }
}

TEST_F(EditorControls, ACaptionWithLabelsShowsTheLabelOfTheEntryOrNothingPastTheLast)
{
  auto* caption = Attach(std::make_unique<VXCaptionControl>(IRECT(0, 0, 60, 20), kGlideMode,
                                                            IText(), IColor(0, 0, 0, 0)));
  EXPECT_EQ(caption->CaptionText(), "Off") << "the display text without labels";
  caption->SetLabels({"OFF", "AUTO"});
  plug->SendValueToEditor(kGlideMode, 1.0, false);
  EXPECT_EQ(caption->CaptionText(), "AUTO");
  plug->SendValueToEditor(kGlideMode, 3.0, false);
  EXPECT_EQ(caption->CaptionText(), "");
}

TEST_F(EditorControls, ACaptionOnAListOffersItsEntriesAndSetsTheChosenOne)
{
  Attach(std::make_unique<VXCaptionControl>(IRECT(0, 0, 60, 20), kOsc1Type, IText(),
                                            IColor(0, 0, 0, 0)));
  Click(10, 10);
  IPopupMenu* menu = graphics.GetPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(platform.shownMenu, menu);
  ASSERT_EQ(menu->NItems(), 6);
  EXPECT_EQ(menu->GetItem(2).Text(), "Pulse");
  EXPECT_TRUE(menu->GetItem(1).IsChecked()) << "the current entry, Saw";
  EXPECT_FALSE(menu->GetItem(2).IsChecked());

  host.calls.clear();
  menu->SetChosenItemIdx(2);
  graphics.OnPopupMenuClosed(menu);
  EXPECT_DOUBLE_EQ(Real(kOsc1Type), 2.0);
  const std::string index = std::to_string(kOsc1Type);
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"begin " + index, "perform " + index, "end " + index}));
  EXPECT_EQ(graphics.GetPopupMenu(), nullptr);
}

TEST_F(EditorControls, ACaptionOnANumberOffersATextEntryParsedByTheParameter)
{
  Attach(
      std::make_unique<VXCaptionControl>(IRECT(0, 0, 60, 20), kGlide, IText(), IColor(0, 0, 0, 0)));
  Click(10, 10);
  EXPECT_EQ(platform.textEntry, std::string(plug->GetParam(kGlide)->CurrentValueText().view()));
  const std::string typed = "250";
  graphics.OnTextEntryClosed(&typed);
  EXPECT_NEAR(Real(kGlide), 250.0, 0.05);
  graphics.OnTextEntryClosed(nullptr); // nothing open: nothing happens
}

TEST_F(EditorControls, AButtonCallsItsActionAndFallsBackWhenItsClickAnimationEnds)
{
  double now = 0.0;
  graphics.SetClock([&] { return now; });
  int actions = 0;
  auto* button = graphics.AttachControl(std::make_unique<VXButtonControl>(
      IRECT(0, 0, 30, 30),
      [&](IControl& caller)
      {
        ++actions;
        SplashClickActionFunc(caller);
      },
      "", IVStyle::AllColors(IColor(0, 0, 0, 0))));
  Click(10, 10);
  EXPECT_EQ(actions, 1);
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.0);
  now = 50.0;
  graphics.Draw();
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.0);
  now = kClickAnimationMs;
  graphics.Draw();
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.0);
  EXPECT_FALSE(button->IsDirty() && graphics.Draw().empty());
}

TEST_F(EditorControls, HoverFunctionsRunOncePerVisitOfTheControl)
{
  graphics.EnableMouseOver(true);
  auto* knob = AttachKnob(kGlide);
  std::vector<std::string> calls;
  knob->SetHoverFunctions([&](IControl&) { calls.push_back("enter"); },
                          [&](IControl&) { calls.push_back("leave"); });
  for (float x : {110.f, 115.f, 120.f, 200.f, 120.f, 300.f})
    graphics.OnMouseMove(x, 120, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
}
} // namespace

// Input delivery of the graphics context: hit testing, capture and drag deltas, the host's
// gesture calls around every edit, double clicks, the wheel, pointer-over tracking, keys, the
// host's context menu and values pushed from the plug-in.

#include "support/editor_fixture.h"

#include "engine/param_ids.h"
#include "ui/vx_knob_control.h"

namespace
{
/** Records what reaches it. */
class ProbeControl : public IControl
{
public:
  explicit ProbeControl(const IRECT& bounds, int paramIdx = kNoParameter, bool takesKeys = false)
      : IControl(bounds, paramIdx), mTakesKeys(takesKeys)
  {
  }
  void Draw(IGraphics&) override {}
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    events.push_back("down " + Where(x, y) + (mod.R ? " right" : ""));
  }
  void OnMouseUp(float x, float y, const IMouseMod&) override
  {
    events.push_back("up " + Where(x, y));
  }
  void OnMouseDrag(float, float, float dX, float dY, const IMouseMod&) override
  {
    events.push_back("drag " + Where(dX, dY));
  }
  void OnMouseDblClick(float x, float y, const IMouseMod&) override
  {
    events.push_back("double " + Where(x, y));
  }
  void OnMouseWheel(float, float, const IMouseMod&, float d) override
  {
    events.push_back("wheel " + std::to_string(int(d)));
  }
  void OnMouseOver(float x, float y, const IMouseMod& mod) override
  {
    if (!GetMouseIsOver()) events.push_back("over");
    IControl::OnMouseOver(x, y, mod);
  }
  void OnMouseOut() override
  {
    events.push_back("out");
    IControl::OnMouseOut();
  }
  bool OnKeyDown(float, float, const IKeyPress& key) override
  {
    events.push_back("key " + std::to_string(key.VK));
    return mTakesKeys;
  }

  std::vector<std::string> events;

private:
  static std::string Where(float x, float y)
  {
    return std::to_string(int(x)) + "," + std::to_string(int(y));
  }
  bool mTakesKeys;
};

using EditorInput = EditorFixture;
using Strings = std::vector<std::string>;

TEST_F(EditorInput, HitTestingPicksTheLastAttachedShownControlThatTakesTheMouse)
{
  auto* under = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 100, 100)));
  auto* over = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(50, 50, 150, 150)));
  auto* ignoring = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 200, 200)));
  ignoring->SetIgnoreMouse(true);

  struct Case
  {
    float x, y;
    IControl* expected;
  };
  for (const Case& c : {Case{10, 10, under}, Case{60, 60, over}, Case{149, 149, over},
                        Case{150, 150, nullptr}, Case{99.9f, 40, under}})
    EXPECT_EQ(graphics.GetMouseControl(c.x, c.y), c.expected) << c.x << "," << c.y;

  over->Hide(true);
  EXPECT_EQ(graphics.GetMouseControl(60, 60), under) << "hidden controls are never hit";
}

TEST_F(EditorInput, ControlsAreFoundByTagAndByGroup)
{
  auto* first =
      graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 10, 10)), 7, "READOUT");
  auto* second =
      graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 10, 10)), 8, "READOUT");
  graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 10, 10)), 9, "OTHER");
  EXPECT_EQ(graphics.GetControlWithTag(8), second);
  EXPECT_EQ(graphics.GetControlWithTag(10), nullptr);
  std::vector<IControl*> group;
  graphics.ForControlInGroup("READOUT", [&](IControl& c) { group.push_back(&c); });
  EXPECT_EQ(group, (std::vector<IControl*>{first, second}));
}

TEST_F(EditorInput, APressCapturesTheControlUntilReleaseWithDeltasSinceTheLastEvent)
{
  auto* probe = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 50, 50)));
  auto* other = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(50, 0, 100, 50)));
  const IMouseMod left = kLeft;
  graphics.OnMouseDown(10, 10, left);
  graphics.OnMouseMove(13, 8, left);
  graphics.OnMouseMove(70, 8, left); // over the other control: still the captured one's drag
  graphics.OnMouseMove(70, 8, left); // no movement, no drag
  graphics.OnMouseUp(70, 9, left);
  EXPECT_EQ(probe->events, (Strings{"down 10,10", "drag 3,-2", "drag 57,0", "up 70,9"}));
  EXPECT_TRUE(other->events.empty());
  EXPECT_EQ(graphics.GetCapturedControl(), nullptr);
}

TEST_F(EditorInput, AGestureOnABoundControlReachesTheHostAsBeginPerformEnd)
{
  const ISVG noPicture;
  auto* knob = Attach(
      std::make_unique<VXKnobControl>(IRECT(100, 100, 145, 145), noPicture, kFilterCutoff, 10.0));
  knob->SetValueFromDelegate(0.5);
  Drag(120, 120, 0, -9);

  const std::string cutoff = std::to_string(kFilterCutoff);
  ASSERT_GE(host.calls.size(), 3u);
  EXPECT_EQ(host.calls.front(), "begin " + cutoff);
  EXPECT_EQ(host.calls.back(), "end " + cutoff);
  for (std::size_t i = 1; i + 1 < host.calls.size(); ++i)
    EXPECT_EQ(host.calls[i], "perform " + cutoff);
  // 9 pixels up on a 45-pixel knob at gearing 10: 9 / 450 of a sweep.
  EXPECT_NEAR(host.performed.back(), 0.5 + 9.0 / 450.0, 1e-9);
  EXPECT_NEAR(Normalised(kFilterCutoff), host.performed.back(), 1e-9)
      << "the parameter (and so the engine) takes every value the host is told";
}

TEST_F(EditorInput, ADoubleClickGoesToOnMouseDblClickAndResetsABoundControlToItsDefault)
{
  auto* probe = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 50, 50)));
  graphics.OnMouseDblClick(5, 6, kLeft);
  graphics.OnMouseUp(5, 6, kLeft);
  EXPECT_EQ(probe->events, (Strings{"double 5,6", "up 5,6"}));

  const ISVG noPicture;
  Attach(std::make_unique<VXKnobControl>(IRECT(100, 100, 145, 145), noPicture, kFilterResonance,
                                         10.0));
  plug->GetParam(kFilterResonance)->SetValue(0.7);
  graphics.OnMouseDblClick(120, 120, kLeft);
  graphics.OnMouseUp(120, 120, kLeft);
  EXPECT_DOUBLE_EQ(Real(kFilterResonance), plug->GetParam(kFilterResonance)->DefaultValue());
  const std::string index = std::to_string(kFilterResonance);
  EXPECT_EQ(host.calls, (Strings{"begin " + index, "perform " + index, "end " + index}));
}

TEST_F(EditorInput, TheWheelGoesToTheControlUnderThePointerAsAGestureOfItsOwn)
{
  auto* probe = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 50, 50), kGlide));
  graphics.OnMouseWheel(10, 10, {}, 1);
  graphics.OnMouseWheel(10, 10, {}, -1);
  graphics.OnMouseWheel(60, 10, {}, 1); // over nothing
  EXPECT_EQ(probe->events, (Strings{"wheel 1", "wheel -1"}));
  const std::string glide = std::to_string(kGlide);
  EXPECT_EQ(host.calls,
            (Strings{"begin " + glide, "end " + glide, "begin " + glide, "end " + glide}));
}

TEST_F(EditorInput, ARightPressOnABoundControlAsksTheHostForItsMenuInstead)
{
  auto* bound = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 50, 50), kGlide));
  auto* unbound = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(50, 0, 100, 50)));
  const IMouseMod right = kRight;
  graphics.OnMouseDown(10, 10, right);
  graphics.OnMouseUp(10, 10, right);
  graphics.OnMouseDown(60, 10, right);
  graphics.OnMouseUp(60, 10, right);

  EXPECT_EQ(platform.contextMenuParams, std::vector<int>{kGlide});
  EXPECT_TRUE(bound->events.empty());
  EXPECT_TRUE(host.calls.empty()) << "no gesture starts for the host's own menu";
  EXPECT_EQ(unbound->events, (Strings{"down 60,10 right", "up 60,10"}));
}

TEST_F(EditorInput, PointerOverTrackingCallsOutOnTheOldControlAndOverOnTheNew)
{
  auto* a = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 50, 50)));
  auto* b = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(50, 0, 100, 50)));
  graphics.OnMouseMove(10, 10, {});
  EXPECT_TRUE(a->events.empty()) << "tracking is off until enabled";

  graphics.EnableMouseOver(true);
  graphics.OnMouseMove(10, 10, {});
  graphics.OnMouseMove(20, 10, {});
  graphics.OnMouseMove(60, 10, {});
  graphics.OnMouseOut();
  EXPECT_EQ(a->events, (Strings{"over", "out"}));
  EXPECT_EQ(b->events, (Strings{"over", "out"}));
}

TEST_F(EditorInput, ReleaseBringsThePointerOverStateUpToDate)
{
  graphics.EnableMouseOver(true);
  auto* a = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 50, 50)));
  auto* b = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(50, 0, 100, 50)));
  graphics.OnMouseMove(10, 10, {});
  Drag(10, 10, 60, 0);
  EXPECT_EQ(a->events.back(), "out");
  EXPECT_EQ(b->events, (Strings{"over"}));
}

TEST_F(EditorInput, KeysGoToTheControlUnderThePointerThenToTheKeyHandler)
{
  graphics.AttachBackground("no-such-background.png");
  auto* taker =
      graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(0, 0, 50, 50), -1, true));
  auto* passer = graphics.AttachControl(std::make_unique<ProbeControl>(IRECT(50, 0, 100, 50)));
  Strings handled;
  graphics.SetKeyHandlerFunc(
      [&](const IKeyPress& key, bool isUp)
      {
        handled.push_back(std::to_string(key.VK) + (isUp ? " up" : " down"));
        return key.VK == 'A';
      });

  EXPECT_TRUE(graphics.OnKeyDown(10, 10, Key('Z')));
  EXPECT_TRUE(graphics.OnKeyDown(60, 10, Key('A')));
  EXPECT_FALSE(graphics.OnKeyDown(60, 10, Key('Q'))) << "unhandled keys go back to the host";
  EXPECT_TRUE(graphics.OnKeyUp(300, 300, Key('A')));
  EXPECT_EQ(taker->events, (Strings{"key 90"}));
  EXPECT_EQ(passer->events, (Strings{"key 65", "key 81"}));
  EXPECT_EQ(handled, (Strings{"65 down", "81 down", "65 up"}));
}

TEST_F(EditorInput, ValuesFromThePluginReachBoundControlsExceptOneBeingDragged)
{
  const ISVG noPicture;
  auto* knob = Attach(
      std::make_unique<VXKnobControl>(IRECT(100, 100, 145, 145), noPicture, kFilterCutoff, 10.0));
  plug->SendValueToEditor(kFilterCutoff, 0.25, true);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.25);
  auto* glide =
      Attach(std::make_unique<VXKnobControl>(IRECT(0, 0, 45, 45), noPicture, kGlide, 10.0));
  plug->SendValueToEditor(kGlide, 1000.0, false); // a real value, in milliseconds
  EXPECT_DOUBLE_EQ(glide->GetValue(), plug->GetParam(kGlide)->NormalisedFromReal(1000.0));
  plug->SendValueToEditor(kFilterCutoff, 0.5, true);

  graphics.OnMouseDown(120, 120, kLeft);
  plug->SendValueToEditor(kFilterCutoff, 0.9, true);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5) << "the host does not fight the user's drag";
  graphics.OnMouseUp(120, 120, kLeft);
  plug->SendValueToEditor(kFilterCutoff, 0.9, true);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.9);
}

TEST_F(EditorInput, AKnobDragHidesAndLocksThePointerUntilRelease)
{
  const ISVG noPicture;
  Attach(std::make_unique<VXKnobControl>(IRECT(100, 100, 145, 145), noPicture, kGlide, 10.0));
  graphics.OnMouseDown(120, 120, kLeft);
  EXPECT_TRUE(platform.cursorHidden && platform.cursorLocked);
  graphics.OnMouseUp(120, 120, kLeft);
  EXPECT_FALSE(platform.cursorHidden);
}

TEST_F(EditorInput, TheEditorDetachesFromThePluginWhenItCloses)
{
  EXPECT_TRUE(plug->HasEditor());
  {
    IGraphics second(*plug, 100, 100);
    EXPECT_TRUE(plug->HasEditor());
  }
  EXPECT_FALSE(plug->HasEditor());
  plug->SendValueToEditor(kGlide, 0.5, true); // must not reach a destroyed editor
}
} // namespace

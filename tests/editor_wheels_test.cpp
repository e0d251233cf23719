// The wheels beside the keyboard: what each sends while dragged, the pitch-bend wheel's return
// to the centre 50 ms after it is let go (sending only when it arrives), and the wheels
// following pitch bend and the modulation wheel from the host.

#include "support/editor_fixture.h"

#include "engine/param_ids.h"
#include "ui/vx_pitch_bend_control.h"

#include <cmath>

namespace
{
using Strings = std::vector<std::string>;

class EditorWheels : public EditorFixture
{
protected:
  EditorWheels()
  {
    graphics.SetClock([this] { return nowMs; });
    bend = Attach(std::make_unique<VXPitchBendControl>(IRECT(46, 536, 61, 604),
                                                       VXPitchBendControl::kPitchBend));
    mod = Attach(std::make_unique<VXPitchBendControl>(IRECT(99, 536, 114, 604),
                                                      VXPitchBendControl::kModulation, kModWheel));
    aftertouch = Attach(std::make_unique<VXPitchBendControl>(
        IRECT(152, 536, 167, 604), VXPitchBendControl::kNoMidi, kAftertouch));
  }

  /** A vertical drag of dy pixels from (x, y), a pixel per move; returns what the editor sent,
      taken after every move as the processor's blocks take it. */
  Strings DragWheel(float x, float y, float dy)
  {
    Strings sent;
    const auto take = [&]
    {
      for (std::string& msg : MidiFromEditor())
        sent.push_back(std::move(msg));
    };
    graphics.OnMouseDown(x, y, kLeft);
    const float step = dy < 0 ? -1.0f : 1.0f;
    for (float moved = step; std::abs(moved) <= std::abs(dy); moved += step)
    {
      graphics.OnMouseMove(x, y + moved, kLeft);
      take();
    }
    graphics.OnMouseUp(x, y + dy, kLeft);
    take();
    return sent;
  }

  /** A frame drawn at ms on the editor's clock. */
  void FrameAt(double ms)
  {
    nowMs = ms;
    graphics.Draw();
  }

  double nowMs = 0.0;
  VXPitchBendControl* bend = nullptr;
  VXPitchBendControl* mod = nullptr;
  VXPitchBendControl* aftertouch = nullptr;
};

TEST_F(EditorWheels, EachWheelSendsItsOwnMessageForItsValue)
{
  struct Case
  {
    double value;
    const char* bend;
    const char* mod;
  };
  const Case cases[] = {
      {0.0, "bend 0", "cc 1 0"},       {0.25, "bend 4096", "cc 1 31"},
      {0.5, "bend 8192", "cc 1 63"},   {0.75, "bend 12288", "cc 1 95"},
      {1.0, "bend 16383", "cc 1 127"}, // 16384 does not fit in 14 bits
  };
  for (const Case& c : cases)
  {
    for (VXPitchBendControl* wheel : {bend, mod, aftertouch})
    {
      wheel->SetValue(c.value);
      wheel->SetDirty(true);
    }
    EXPECT_EQ(MidiFromEditor(), (Strings{c.bend, c.mod})) << c.value;
    EXPECT_DOUBLE_EQ(Normalised(kModWheel), c.value);
    EXPECT_DOUBLE_EQ(Normalised(kAftertouch), c.value) << "the aftertouch wheel sets only this";
  }
}

TEST_F(EditorWheels, ADragSweepsTheWholeWheelOverFourTimesItsHeight)
{
  // 68 pixels of wheel at gearing 4: 136 pixels up from the centre reach the top.
  const Strings sent = DragWheel(106, 570, -68);
  EXPECT_NEAR(mod->GetValue(), 0.25, 1e-12);
  EXPECT_NEAR(Normalised(kModWheel), 0.25, 1e-12) << "the modulation wheel stays where it is left";
  ASSERT_EQ(sent.size(), 68u);
  EXPECT_EQ(sent.back(), "cc 1 31");
}

TEST_F(EditorWheels, ThePitchBendWheelReturnsToTheCentreAndSendsItOnlyWhenItArrives)
{
  FrameAt(0);
  const Strings dragged = DragWheel(53, 570, -150); // past the top
  EXPECT_DOUBLE_EQ(bend->GetValue(), 1.0);
  ASSERT_EQ(dragged.size(), 150u);
  EXPECT_EQ(dragged.back(), "bend 16383");

  FrameAt(25);
  EXPECT_DOUBLE_EQ(bend->GetValue(), 0.75);
  FrameAt(49);
  EXPECT_TRUE(MidiFromEditor().empty()) << "nothing during the return";
  FrameAt(51);
  EXPECT_DOUBLE_EQ(bend->GetValue(), 0.5);
  EXPECT_EQ(MidiFromEditor(), (Strings{"bend 8192"}));
  FrameAt(100);
  EXPECT_TRUE(MidiFromEditor().empty()) << "the return has ended";
  EXPECT_FALSE(bend->IsDirty());
}

TEST_F(EditorWheels, ADoubleClickResetsTheBendToTheCentreAndTheOthersToZero)
{
  for (VXPitchBendControl* wheel : {bend, mod})
  {
    wheel->SetValue(0.9);
    wheel->SetDirty(true);
  }
  MidiFromEditor();
  graphics.OnMouseDblClick(53, 570, kLeft);
  graphics.OnMouseUp(53, 570, kLeft);
  graphics.OnMouseDblClick(106, 570, kLeft);
  graphics.OnMouseUp(106, 570, kLeft);
  EXPECT_DOUBLE_EQ(bend->GetValue(), 0.5);
  EXPECT_DOUBLE_EQ(mod->GetValue(), 0.0);
  const Strings sent = MidiFromEditor();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "bend 8192"), sent.end());
  EXPECT_EQ(sent.back(), "cc 1 0");
}

TEST_F(EditorWheels, TheWheelsFollowTheHostsPitchBendAndModulationWheel)
{
  struct Case
  {
    IMidiMsg msg;
    double bendValue;
    double modValue;
  };
  const Case steps[] = {
      {IMidiMsg::Make(0, IMidiMsg::kPitchWheel, 0, 0, 0), 0.0, 0.0},
      {IMidiMsg::Make(0, IMidiMsg::kPitchWheel, 5, 0, 96), 0.75, 0.0},
      {IMidiMsg::Make(0, IMidiMsg::kControlChange, 0, 1, 127), 0.75, 1.0},
      {IMidiMsg::Make(0, IMidiMsg::kControlChange, 0, 2, 0), 0.75, 1.0}, // another controller
      {IMidiMsg::Make(0, IMidiMsg::kChannelAftertouch, 0, 100, 0), 0.75, 1.0},
  };
  for (const Case& step : steps)
  {
    plug->QueueMidiForEditor(step.msg);
    plug->OnIdleTimer();
    EXPECT_DOUBLE_EQ(bend->GetValue(), step.bendValue) << Describe(step.msg);
    EXPECT_DOUBLE_EQ(mod->GetValue(), step.modValue) << Describe(step.msg);
    EXPECT_DOUBLE_EQ(aftertouch->GetValue(), 0.0) << "the aftertouch wheel ignores MIDI";
  }
  // The host's controller 1 goes on to the synth and the parameter; its pitch bend does not.
  EXPECT_EQ(MidiFromEditor(), (Strings{"cc 1 127"}));
  EXPECT_DOUBLE_EQ(Normalised(kModWheel), 1.0);
}
} // namespace

// The sequencer display: empty while the arpeggiator plays, the current step lit in the
// sequencer modes and blinking while the sequencer records, fed by the idle tick from the
// engine.

#include "support/editor_fixture.h"

#include "engine/param_ids.h"
#include "graphics/pixel_format.h"
#include "ui/control_tags.h"
#include "ui/itext_control.h"
#include "ui/vx_seq_control.h"

#include <cmath>

namespace
{
const IRECT kDisplayRect(869, 414, 1039, 429);

class EditorSeqDisplay : public EditorFixture
{
protected:
  EditorSeqDisplay()
  {
    // On grey, an unlit cell darkens it to 52, the lit one shows its own 165 (63 when dim).
    graphics.AttachControl(
        std::make_unique<ITextControl>(kDisplayRect, "", IText(), IColor(255, 100, 100, 100)));
    display = graphics.AttachControl(std::make_unique<VXSeqControl>(kDisplayRect), kSeqDisplayTag);
    graphics.SetIdleFunc([this] { UpdateSequencerDisplay(graphics, *plug); });
  }

  /** The cells as text after a frame, by the red of each cell's centre: '#' the lit cell,
      'd' the lit cell dimmed, '.' the others, ' ' none drawn, '?' anything else. */
  std::string Cells()
  {
    graphics.Draw();
    std::string cells;
    for (int i = 0; i < 16; ++i)
    {
      const int x = int(kDisplayRect.L + 3 + 10.5f * float(i) + 3.75f);
      const int red = int((graphics.Pixels().At(x, int(kDisplayRect.T) + 7) >> 16) & 0xFF);
      cells += red == 165                 ? '#'
               : std::abs(red - 116) <= 1 ? 'd'
               : std::abs(red - 52) <= 1  ? '.'
               : red == 100               ? ' '
                                          : '?';
    }
    return cells;
  }

  void SetArpMode(int mode)
  {
    plug->GetParam(kArpMode)->SetValue(mode);
    plug->OnParamChange(kArpMode);
  }

  VXSeqControl* display = nullptr;
};

TEST_F(EditorSeqDisplay, EmptyInTheArpeggiatorModesAndTheCurrentStepLitInTheSequencerModes)
{
  display->SetValue(3.0 / 16.0);
  for (float mode : {0.0f, 1.0f, 2.0f, 3.0f})
  {
    display->SetMode(mode);
    graphics.DrawAll();
    EXPECT_EQ(Cells(), std::string(16, ' ')) << mode;
  }
  for (float mode : {4.0f, 5.0f})
  {
    display->SetMode(mode);
    EXPECT_EQ(Cells(), "...#............") << mode;
  }
  display->SetValue(1.0);
  display->SetDirty(false);
  EXPECT_EQ(Cells(), std::string(16, '.')) << "step 16 is no cell";
}

TEST_F(EditorSeqDisplay, TheCurrentCellBlinksWhileRecordingUntilTheSequencerPlays)
{
  display->SetValue(0.0);
  display->SetMode(6.0f);
  // One step of the blink per drawing: half a cycle bright, then dim (a quarter of full).
  std::string blink;
  for (int frame = 0; frame < 24; ++frame)
  {
    display->SetDirty(false);
    blink += Cells()[0];
  }
  EXPECT_EQ(blink, std::string(12, '#') + std::string(12, 'd'));
  display->SetMode(5.0f);
  for (int frame = 0; frame < 3; ++frame)
  {
    display->SetDirty(false);
    EXPECT_EQ(Cells(), "#...............");
  }
}

TEST_F(EditorSeqDisplay, TheIdleTickShowsTheModeAndTheStepTheEngineRecords)
{
  plug->SetSampleRate(48000);
  plug->SetBlockSize(64);
  plug->SetOutputChannelConnected(0, true);
  plug->SetOutputChannelConnected(1, true);
  plug->OnReset();
  std::vector<double> left(64), right(64);
  double* outputs[] = {left.data(), right.data()};
  const auto block = [&] { plug->ProcessBlock(nullptr, outputs, 64); };

  SetArpMode(1);
  block();
  plug->OnIdleTimer();
  EXPECT_EQ(display->GetMode(), 1.0f);
  EXPECT_EQ(Cells(), std::string(16, ' '));

  SetArpMode(6);
  block();
  for (int note : {60, 62, 64})
  {
    plug->ProcessMidiMsg(IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, note, 100));
    plug->ProcessMidiMsg(IMidiMsg::Make(32, IMidiMsg::kNoteOff, 0, note, 0));
    block();
  }
  plug->OnIdleTimer();
  EXPECT_EQ(display->GetMode(), 6.0f);
  EXPECT_DOUBLE_EQ(display->GetValue(), 3.0 / 16.0) << "three steps recorded, the fourth next";
  EXPECT_EQ(Cells()[3], '#');
}
} // namespace

// Playing the instrument from its editor: the on-screen keyboard played with the mouse (key
// geometry, velocity by height, gliding across keys, pressed keys drawn added to what lies
// beneath), the keys lit by notes from the processor and the computer keyboard, and the
// computer keyboard's note keys and octave shift, shared by every instance in the process.

#include "support/editor_fixture.h"

#include "graphics/pixel_format.h"
#include "ui/computer_keyboard.h"
#include "ui/control_tags.h"
#include "ui/itext_control.h"
#include "ui/vantrix_editor.h"
#include "ui/vx_keyboard_control.h"

#include <cmath>

namespace
{
using Strings = std::vector<std::string>;

const IRECT kKeyboardRect(200, 501, 1070, 650);
constexpr float kT = 501.0f;
constexpr float kB = 650.0f;
const IColor kGrey(255, 100, 100, 100);

class EditorKeyboard : public EditorFixture
{
protected:
  EditorKeyboard()
  {
    // A grey bed under the keys, so what the keyboard adds shows.
    graphics.AttachControl(std::make_unique<ITextControl>(kKeyboardRect, "", IText(), kGrey));
    keyboard = graphics.AttachControl(
        std::make_unique<VXKeyboardControl>(kKeyboardRect, IColor(0, 18, 18, 18)), kKeyboardTag);
  }

  /** The pixel at (x, y) as (r, g, b), after a full frame. */
  std::array<int, 3> PixelAt(int x, int y)
  {
    graphics.DrawAll();
    const uint32_t p = graphics.Pixels().At(x, y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
  }

  VXKeyboardControl* keyboard = nullptr;
};

TEST_F(EditorKeyboard, FortyNineKeysOfThirtyPixelsWithTheBlackKeysOffCentre)
{
  EXPECT_FLOAT_EQ(keyboard->WhiteKeyWidth(), 30.0f);
  EXPECT_FLOAT_EQ(keyboard->BlackKeyWidth(), 18.3f);
  struct Case
  {
    int note;
    bool black;
    float left;
  };
  const Case cases[] = {
      {36, false, 200.0f},                     // C
      {37, true, 230.0f - 0.5833333f * 18.3f}, // C#
      {39, true, 260.0f - 0.41666666f * 18.3f},
      {40, false, 260.0f}, // E
      {42, true, 320.0f - 0.6666667f * 18.3f},
      {44, true, 350.0f - 0.5f * 18.3f},
      {46, true, 380.0f - 0.33333334f * 18.3f},
      {84, false, 1040.0f}, // the last C ends at the right edge
  };
  for (const Case& c : cases)
  {
    const int key = c.note - VXKeyboardControl::kLowestNote;
    EXPECT_EQ(keyboard->IsBlackKey(key), c.black) << c.note;
    EXPECT_NEAR(keyboard->KeyLeft(key), c.left, 1e-4) << c.note;
  }
}

TEST_F(EditorKeyboard, AMovedAndResizedKeyboardKeepsItsProportions)
{
  keyboard->SetPosition(100, 501);
  keyboard->SetSize(435, 149);
  EXPECT_FLOAT_EQ(keyboard->WhiteKeyWidth(), 15.0f);
  EXPECT_NEAR(keyboard->KeyLeft(1), 100.0f + (30.0f - 0.5833333f * 18.3f) / 2.0f, 1e-4);
  EXPECT_FLOAT_EQ(keyboard->KeyLeft(48), 100.0f + 420.0f);
  EXPECT_EQ(keyboard->KeyAt(110, 600), 0);
  Click(525, 600);
  const Strings sent = MidiFromEditor();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().substr(0, 6), "on 84 ") << "the hit rectangle follows";
}

TEST_F(EditorKeyboard, HitTestingTriesTheBlackKeysFirstAndKeepsPressesInsideTheKeyboard)
{
  struct Case
  {
    float x, y;
    int note;
  };
  const Case cases[] = {
      {225, 510, 37},                  // on C#
      {225, 600, 36},                  // below C#: C
      {200, 600, 36},                  // the left edge
      {1069, 600, 84},                 // the right edge
      {1069, 501, 84}, {150, 600, 36}, // clamped in from outside
      {229, 594, 37}, // just above the black key's bottom (501 + 0.63 * 149 = 594.87)
      {229, 595, 36},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keyboard->KeyAt(c.x, c.y) + VXKeyboardControl::kLowestNote, c.note)
        << c.x << "," << c.y;
}

TEST_F(EditorKeyboard, AClickPlaysLouderLowerOnTheKeyFromVelocityOneAtTheTopEdge)
{
  struct Case
  {
    float x, y;
    const char* played;
  };
  const Case cases[] = {
      {215, kT, "on 36 1"},        // the top edge
      {215, kT + 1.5f, "on 36 1"}, // within 2 pixels of it
      {215, kB - 1, "on 36 127"},  // the lowest 5 %
      {215, kB - 149 * 0.05f + 0.1f, "on 36 127"},
      {215, kT + 149 * 0.95f * 0.5f, "on 36 63"},
      {225, kT + 1, "on 37 1"},
      {225, kT + 0.63f * 149 * 0.95f + 0.1f, "on 37 127"}, // the black key's lowest 5 %
      {225, kT + 0.63f * 149 * 0.95f * 0.5f, "on 37 63"},
  };
  for (const Case& c : cases)
  {
    Click(c.x, c.y);
    const Strings expected = {
        c.played,
        "off " + std::to_string(keyboard->KeyAt(c.x, c.y) + VXKeyboardControl::kLowestNote) + " 0"};
    EXPECT_EQ(MidiFromEditor(), expected) << c.x << "," << c.y;
  }
}

TEST_F(EditorKeyboard, GlidingAcrossTheKeysPlaysEachBeforeReleasingTheOneBefore)
{
  const float y = 520;
  graphics.OnMouseDown(210, y, kLeft);
  EXPECT_TRUE(keyboard->IsNotePressed(36));
  for (float x = 211; x <= 245; x += 1)
    graphics.OnMouseMove(x, y, kLeft);
  EXPECT_FALSE(keyboard->IsNotePressed(36));
  EXPECT_FALSE(keyboard->IsNotePressed(37));
  EXPECT_TRUE(keyboard->IsNotePressed(38));
  graphics.OnMouseUp(245, y, kLeft);
  EXPECT_FALSE(keyboard->IsNotePressed(38));

  Strings kinds;
  for (const std::string& msg : MidiFromEditor())
    kinds.push_back(msg.substr(0, msg.rfind(' ')));
  EXPECT_EQ(kinds, (Strings{"on 36", "on 37", "off 36", "on 38", "off 37", "off 38"}));
}

TEST_F(EditorKeyboard, PressedKeysAreAddedToWhatLiesBeneathInTheirVisibleOutline)
{
  EXPECT_EQ(PixelAt(245, 620), (std::array<int, 3>{100, 100, 100}));
  keyboard->SetNotePressed(38, true); // D, between C# and D#
  keyboard->SetNotePressed(37, true);
  // Add: 50 of white on D, 96 on the black key C#; the narrow top of D leaves C# alone.
  EXPECT_EQ(PixelAt(245, 620), (std::array<int, 3>{150, 150, 150}));
  EXPECT_EQ(PixelAt(245, 510), (std::array<int, 3>{150, 150, 150}));
  EXPECT_EQ(PixelAt(225, 510), (std::array<int, 3>{196, 196, 196}));
  EXPECT_EQ(PixelAt(215, 620), (std::array<int, 3>{100, 100, 100})) << "C is not pressed";
  EXPECT_EQ(PixelAt(256, 510), (std::array<int, 3>{100, 100, 100})) << "nor D#";
}

TEST_F(EditorKeyboard, NotesFromTheProcessorLightKeysAtTheIdleTick)
{
  struct Case
  {
    IMidiMsg msg;
    bool pressed60;
  };
  const Case steps[] = {
      {IMidiMsg::Make(0, IMidiMsg::kNoteOn, 3, 60, 100), true},
      {IMidiMsg::Make(0, IMidiMsg::kNoteOff, 0, 60, 64), false},
      {IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, 60, 100), true},
      {IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, 60, 0), false}, // velocity 0 is a release
      {IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, 60, 1), true},
      {IMidiMsg::Make(0, IMidiMsg::kControlChange, 0, 121, 0), true}, // not all notes off
      {IMidiMsg::Make(0, IMidiMsg::kControlChange, 0, 123, 0), false},
  };
  for (const Case& step : steps)
  {
    plug->QueueMidiForEditor(step.msg);
    plug->OnIdleTimer();
    EXPECT_EQ(keyboard->IsNotePressed(60), step.pressed60) << Describe(step.msg);
  }
  // Notes beyond the keyboard change nothing.
  plug->QueueMidiForEditor(IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, 85, 100));
  plug->QueueMidiForEditor(IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, 35, 100));
  plug->OnIdleTimer();
  for (int note = 0; note < 128; ++note)
    EXPECT_FALSE(keyboard->IsNotePressed(note)) << note;
}

TEST_F(EditorKeyboard, NotesShownFromTheComputerKeyboardLightTheirKeyWhateverTheVelocity)
{
  ShowMidiOnKeyboard(graphics, IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, 48, 0));
  EXPECT_TRUE(keyboard->IsNotePressed(48));
  ShowMidiOnKeyboard(graphics, IMidiMsg::Make(0, IMidiMsg::kNoteOff, 0, 48, 0));
  EXPECT_FALSE(keyboard->IsNotePressed(48));
  ShowMidiOnKeyboard(graphics, IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, 84, 127));
  ShowMidiOnKeyboard(graphics, IMidiMsg::Make(0, IMidiMsg::kControlChange, 0, 123, 0));
  EXPECT_TRUE(keyboard->IsNotePressed(84)) << "only note messages are shown";
}

/** The computer keyboard of the editor's key handler, from a known state: base note 48 and
    nothing held (the state is the process's, so earlier tests may have moved it). */
class ComputerKeyboardTest : public EditorKeyboard
{
protected:
  ComputerKeyboardTest()
  {
    graphics.SetKeyHandlerFunc(ComputerKeyboardHandler(graphics, *plug));
    plug->ToggleComputerKeyboard();
    for (int i = 0; i < 7; ++i)
      Press(graphics, 'Z');
    Press(graphics, 'X');
    Press(graphics, 'X');
    MidiFromEditor();
  }

  /** A key pressed and released again with the pointer over the keyboard; true when the
      editor handled both. */
  static bool Press(IGraphics& g, int vk)
  {
    const bool down = Down(g, vk);
    return Up(g, vk) && down;
  }
  static bool Down(IGraphics& g, int vk) { return g.OnKeyDown(600, 600, Key(vk)); }
  static bool Up(IGraphics& g, int vk) { return g.OnKeyUp(600, 600, Key(vk)); }
};

TEST_F(ComputerKeyboardTest, NoteKeysPlayFromTheBaseNoteAndLightTheirKeys)
{
  const char* letters = "AWSEDFTGYHUJKOL";
  for (int semitone = 0; letters[semitone] != '\0'; ++semitone)
  {
    const int note = 48 + semitone;
    EXPECT_TRUE(Down(graphics, letters[semitone]));
    EXPECT_TRUE(Down(graphics, letters[semitone])) << "key repeat, handled and ignored";
    EXPECT_TRUE(keyboard->IsNotePressed(note));
    EXPECT_TRUE(Up(graphics, letters[semitone]));
    EXPECT_FALSE(keyboard->IsNotePressed(note));
    EXPECT_EQ(MidiFromEditor(), (Strings{"on " + std::to_string(note) + " 127",
                                         "off " + std::to_string(note) + " 0"}))
        << letters[semitone];
  }
}

TEST_F(ComputerKeyboardTest, OtherKeysAndEveryKeyWithTheOptionOffGoToTheHost)
{
  for (int key : {int('B'), int('Q'), int('M'), int('P'), int('I'), int('1'), vk::kSpace})
  {
    EXPECT_FALSE(Down(graphics, key)) << key;
    EXPECT_FALSE(Up(graphics, key)) << key;
  }
  EXPECT_TRUE(Up(graphics, 'Z')) << "releases of Z and X are the editor's too";
  plug->ToggleComputerKeyboard();
  for (int key : {'A', 'L', 'Z', 'X'})
  {
    EXPECT_FALSE(Down(graphics, key)) << key;
    EXPECT_FALSE(Up(graphics, key)) << key;
  }
  EXPECT_TRUE(MidiFromEditor().empty());
  EXPECT_EQ(ComputerKeyboard::Shared().BaseNote(), 48);
}

TEST_F(ComputerKeyboardTest, ZAndXShiftByOctavesWithinTwentyFourToNinetySix)
{
  struct Case
  {
    int vk;
    int times;
    int baseNote;
  };
  const Case cases[] = {{'Z', 1, 36}, {'Z', 3, 24}, {'X', 1, 36}, {'X', 5, 96}, {'X', 1, 96}};
  for (const Case& c : cases)
  {
    for (int i = 0; i < c.times; ++i)
      EXPECT_TRUE(Press(graphics, c.vk));
    EXPECT_EQ(ComputerKeyboard::Shared().BaseNote(), c.baseNote);
    Press(graphics, 'A');
    EXPECT_EQ(MidiFromEditor(), (Strings{"on " + std::to_string(c.baseNote) + " 127",
                                         "off " + std::to_string(c.baseNote) + " 0"}));
  }
}

TEST_F(ComputerKeyboardTest, AnOctaveShiftReleasesTheHeldNotesAtOnce)
{
  Down(graphics, 'A');
  Down(graphics, 'J');
  EXPECT_EQ(MidiFromEditor(), (Strings{"on 48 127", "on 59 127"}));
  Down(graphics, 'X');
  EXPECT_EQ(MidiFromEditor(), (Strings{"off 48 0", "off 59 0"}));
  EXPECT_FALSE(keyboard->IsNotePressed(48));
  Up(graphics, 'A');
  Up(graphics, 'J');
  EXPECT_TRUE(MidiFromEditor().empty()) << "the releases were sent already";
  Press(graphics, 'A');
  EXPECT_EQ(MidiFromEditor(), (Strings{"on 60 127", "off 60 0"}));
}

TEST_F(ComputerKeyboardTest, ASecondInstanceInTheProcessSharesTheHeldNotesAndTheOctave)
{
  MidiRecordingVantrix other;
  other.ToggleComputerKeyboard();
  IGraphics otherEditor(other, kWidth, kHeight);
  otherEditor.SetKeyHandlerFunc(ComputerKeyboardHandler(otherEditor, other));

  Down(graphics, 'A');
  EXPECT_EQ(MidiFromEditor(), (Strings{"on 48 127"}));
  // The key comes up in the other instance's window: it releases the note there.
  EXPECT_TRUE(Up(otherEditor, 'A'));
  other.ProcessMidiFromEditor();
  ASSERT_EQ(other.processed.size(), 1u);
  EXPECT_EQ(Describe(other.processed[0]), "off 48 0");
  EXPECT_TRUE(Press(otherEditor, 'X'));
  EXPECT_EQ(ComputerKeyboard::Shared().BaseNote(), 60);
  Press(graphics, 'A');
  EXPECT_EQ(MidiFromEditor(), (Strings{"on 60 127", "off 60 0"}));
}
TEST_F(ComputerKeyboardTest, TheEditorsSwitchTurnsTheLettersOffAndOnAgain)
{
  plug->ToggleComputerKeyboard(); // off, as a new instance starts
  const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, 1.0f, 1.0f);
  // The settings button at the top right, then the menu's "Qwerty MIDI Keyboard".
  const auto clickSwitch = [&]
  {
    editor->OnMouseDown(1046, 24, kLeft);
    editor->OnMouseUp(1046, 24, kLeft);
    IPopupMenu* menu = editor->GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItem(2).Text(), "Qwerty MIDI Keyboard");
    menu->SetChosenItemIdx(2);
    editor->OnPopupMenuClosed(menu);
  };
  EXPECT_FALSE(Press(*editor, 'A'));
  clickSwitch();
  EXPECT_EQ(plug->ComputerKeyboardFlag(), 1.0f);
  EXPECT_TRUE(Press(*editor, 'A'));
  EXPECT_EQ(MidiFromEditor(), (Strings{"on 48 127", "off 48 0"}));
  auto* keys = dynamic_cast<VXKeyboardControl*>(editor->GetControlWithTag(kKeyboardTag));
  ASSERT_NE(keys, nullptr);
  Down(*editor, 'S');
  EXPECT_TRUE(keys->IsNotePressed(50)) << "the editor's own keyboard shows the note";
  Up(*editor, 'S');
  clickSwitch();
  EXPECT_EQ(plug->ComputerKeyboardFlag(), 0.0f);
  EXPECT_FALSE(Press(*editor, 'A'));
}
} // namespace

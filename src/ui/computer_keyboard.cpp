#include "ui/computer_keyboard.h"

#include "plugin/vantrix.h"
#include "ui/vx_keyboard_control.h"

#include <algorithm>

namespace
{
constexpr int kOctave = 12;
constexpr int kNoteVelocity = 127;

/** The semitone above the base note that a letter plays, or -1: a row of white keys from A to
    L with the black keys on the row above. */
int SemitoneOfKey(int vk)
{
  constexpr char kLetters[] = "AWSEDFTGYHUJKOL";
  for (int semitone = 0; kLetters[semitone] != '\0'; ++semitone)
    if (kLetters[semitone] == vk) return semitone;
  return -1;
}
} // namespace

ComputerKeyboard& ComputerKeyboard::Shared()
{
  static ComputerKeyboard keyboard;
  return keyboard;
}

bool ComputerKeyboard::OnKey(int vk, bool isUp, const NoteSink& play)
{
  if (vk == 'Z' || vk == 'X')
  {
    if (!isUp) ShiftOctave(vk == 'Z' ? -kOctave : kOctave, play);
    return true;
  }
  const int semitone = SemitoneOfKey(vk);
  if (semitone < 0) return false;
  const int note = mBaseNote + semitone;
  bool& held = mHeld[std::size_t(note)];
  if (!isUp && !held)
    play(IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, note, kNoteVelocity));
  else if (isUp && held)
    play(IMidiMsg::Make(0, IMidiMsg::kNoteOff, 0, note, 0));
  else
    return true;
  held = !isUp;
  return true;
}

void ComputerKeyboard::ShiftOctave(int semitones, const NoteSink& play)
{
  mBaseNote = std::clamp(mBaseNote + semitones, kMinBaseNote, kMaxBaseNote);
  // The keys now mean other notes: what they held must not hang.
  for (int note = 0; note < kNumNotes; ++note)
  {
    if (!mHeld[std::size_t(note)]) continue;
    play(IMidiMsg::Make(0, IMidiMsg::kNoteOff, 0, note, 0));
    mHeld[std::size_t(note)] = false;
  }
}

IKeyHandlerFunc ComputerKeyboardHandler(IGraphics& g, Vantrix& plug)
{
  return [&g, &plug](const IKeyPress& key, bool isUp)
  {
    if (plug.ComputerKeyboardFlag() == 0.0f) return false;
    return ComputerKeyboard::Shared().OnKey(key.VK, isUp,
                                            [&g, &plug](const IMidiMsg& msg)
                                            {
                                              plug.SendMidiFromEditor(msg);
                                              ShowMidiOnKeyboard(g, msg);
                                            });
  };
}

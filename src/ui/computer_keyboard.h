#pragma once
// ComputerKeyboard: notes played on the letters of the computer keyboard, laid out like a piano
// octave from A (the base note) to L, with Z and X shifting the octave. There is one state per
// process, shared by every instance of the instrument, so a key held while the user moves to
// another instance's window is still released there.
//
// Thread contract: user-interface thread only.

#include "plugin/imidi_msg.h"
#include "ui/igraphics.h"

#include <array>
#include <functional>

class Vantrix;

class ComputerKeyboard
{
public:
  static constexpr int kInitialBaseNote = 48;
  static constexpr int kMinBaseNote = 24;
  static constexpr int kMaxBaseNote = 96;
  static constexpr int kNumNotes = 128;

  using NoteSink = std::function<void(const IMidiMsg&)>;

  /** The process's one state. */
  static ComputerKeyboard& Shared();

  /** A key pressed or released; the notes it starts or stops go to play. True when the key is
      one of the note keys or Z or X. A press of a held note (key repeat) plays nothing. */
  bool OnKey(int vk, bool isUp, const NoteSink& play);
  int BaseNote() const { return mBaseNote; }
  bool IsHeld(int note) const { return mHeld[std::size_t(note)]; }

private:
  /** Z or X: the base note an octave down or up, and every held note released. */
  void ShiftOctave(int semitones, const NoteSink& play);

  int mBaseNote = kInitialBaseNote;
  std::array<bool, kNumNotes> mHeld{};
};

/** The editor's key handler: with plug's computer-keyboard note entry on, the note keys and Z
    and X play plug through its editor-to-processor queue and light the keys of g's keyboard;
    otherwise, and for every other key, the key goes on to the host. */
IKeyHandlerFunc ComputerKeyboardHandler(IGraphics& g, Vantrix& plug);

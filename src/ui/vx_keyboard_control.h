#pragma once
// VXKeyboardControl: the on-screen keyboard of 49 keys (C 36 to C 84). The mouse plays it: a
// press sends a Note On whose velocity grows towards the bottom of the key, and gliding across
// the keys plays each in turn. It shows the keys held by the mouse and those the host and the
// computer keyboard play; unpressed keys are left to the picture beneath it.
//
// Thread contract: user-interface thread only.

#include "ui/icontrol.h"
#include "ui/vx_control.h"

#include <array>

class VXKeyboardControl : public IControl, public VXControl
{
public:
  static constexpr int kLowestNote = 36;
  static constexpr int kHighestNote = 84;
  static constexpr int kNumKeys = kHighestNote - kLowestNote + 1;
  static constexpr float kBlackKeyWidthRatio = 0.61f;
  static constexpr float kBlackKeyHeightRatio = 0.63f;

  VXKeyboardControl(const IRECT& bounds, const IColor& frameColour);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  /** A move onto another key plays it, then releases the one before. */
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  /** Keeps the keys' proportions in the new rectangle. */
  void OnResize() override;
  /** Lights or clears keys for notes the processor saw (a Note On of velocity 0 clears). */
  void OnMidi(const IMidiMsg& msg) override;
  void Draw(IGraphics& g) override;

  /** Marks note's key pressed or released (notes outside the keyboard are ignored). */
  void SetNotePressed(int note, bool pressed);
  bool IsNotePressed(int note) const;

  // Key geometry, in editor pixels.
  /** The key (0 for the lowest note) under (x, y), or -1. */
  int KeyAt(float x, float y) const;
  bool IsBlackKey(int key) const { return mIsBlack[std::size_t(key)]; }
  float KeyLeft(int key) const { return mKeyLeft[std::size_t(key)]; }
  float WhiteKeyWidth() const { return mWhiteKeyWidth; }
  float BlackKeyWidth() const { return mWhiteKeyWidth * kBlackKeyWidthRatio; }
  float BlackKeyBottom() const { return mRect.T + kBlackKeyHeightRatio * mRect.H(); }

private:
  void LayOutKeys();
  /** Velocity 1/127..1 for a press at height y on the current key: louder lower down. */
  float VelocityAt(float y) const;
  /** Makes the key under (x, y) current; a new key is played. Returns the key before. */
  int PressKeyAt(float x, float y);
  void SendNote(int kind, int key, int velocity);
  void DrawPressedWhiteKey(IGraphics& g, int key);

  IColor mFrameColour;
  float mFrameThickness = 0.0f;
  bool mDrawFrame = true;
  float mWhiteKeyWidth = 0.0f;
  float mLayoutLeft = 0.0f;  // the left edge the key edges were laid out for
  float mLayoutWidth = 0.0f; // and the width
  int mCurrentKey = -1;      // held by the mouse, -1 for none
  std::array<bool, kNumKeys> mIsBlack{};
  std::array<bool, kNumKeys> mPressed{};
  std::array<float, kNumKeys> mKeyLeft{};
};

/** A note played on the computer keyboard shown on the editor's keyboard (the control tagged
    kKeyboardTag): a Note On lights its key whatever its velocity, anything else below control
    changes clears it. */
void ShowMidiOnKeyboard(IGraphics& g, const IMidiMsg& msg);

#include "ui/vx_keyboard_control.h"

#include "plugin/plug_processor.h"
#include "ui/control_tags.h"
#include "ui/igraphics.h"

#include <algorithm>

namespace
{
// How far left of the running white-key edge each black key starts, as a fraction of its
// width, by pitch class (0 for white keys): the black keys sit off-centre as on a piano.
constexpr float kBlackKeyShift[12] = {0.0f,       0.5833333f, 0.0f, 0.41666666f, 0.0f,        0.0f,
                                      0.6666667f, 0.0f,       0.5f, 0.0f,        0.33333334f, 0.0f};

constexpr bool IsBlackNote(int note)
{
  return kBlackKeyShift[note % 12] > 0.0f;
}

const IColor kPressedWhiteKey(50, 255, 255, 255);
const IColor kPressedBlackKey(96, 255, 255, 255);
constexpr IBlend kAddBlend(EBlend::Add, 1.0f);
// Presses are clamped this far inside the keyboard, so its outermost pixels still hit a key.
constexpr float kHitInset = 2.0f;
constexpr float kMinVelocity = 1.0f / 127.0f;
} // namespace

VXKeyboardControl::VXKeyboardControl(const IRECT& bounds, const IColor& frameColour)
    : IControl(bounds), VXControl(static_cast<IControl&>(*this)), mFrameColour(frameColour)
{
  for (int key = 0; key < kNumKeys; ++key)
    mIsBlack[std::size_t(key)] = IsBlackNote(kLowestNote + key);
  LayOutKeys();
}

void VXKeyboardControl::LayOutKeys()
{
  int whiteKeys = 0;
  for (bool black : mIsBlack)
    whiteKeys += black ? 0 : 1;
  // Black keys at either end stick out beyond the white keys by their shifted part.
  const float lowOverhang = kBlackKeyShift[kLowestNote % 12];
  const float highOverhang =
      IsBlackNote(kHighestNote) ? 1.0f - kBlackKeyShift[kHighestNote % 12] : 0.0f;
  mWhiteKeyWidth =
      mRect.W() / (float(whiteKeys) + (lowOverhang + highOverhang) * kBlackKeyWidthRatio);
  const float blackWidth = BlackKeyWidth();
  float edge = mRect.L;
  for (int key = 0; key < kNumKeys; ++key)
  {
    const float shift = kBlackKeyShift[(kLowestNote + key) % 12];
    if (!mIsBlack[std::size_t(key)])
    {
      mKeyLeft[std::size_t(key)] = edge;
      edge += mWhiteKeyWidth;
    }
    else if (key == 0)
    {
      mKeyLeft[0] = edge;
      edge += shift * blackWidth;
    }
    else
      mKeyLeft[std::size_t(key)] = edge - shift * blackWidth;
  }
  mLayoutLeft = mRect.L;
  mLayoutWidth = mRect.W();
}

void VXKeyboardControl::OnResize()
{
  if (mLayoutWidth <= 0.0f) return LayOutKeys();
  const float ratio = mRect.W() / mLayoutWidth;
  mWhiteKeyWidth *= ratio;
  for (float& left : mKeyLeft)
    left = mRect.L + (left - mLayoutLeft) * ratio;
  mLayoutLeft = mRect.L;
  mLayoutWidth = mRect.W();
}

int VXKeyboardControl::KeyAt(float x, float y) const
{
  x = std::clamp(x, mRect.L + kHitInset, mRect.R - kHitInset);
  y = std::clamp(y, mRect.T + kHitInset, mRect.B - kHitInset);
  // Black keys lie over the white ones, so they are tried first.
  if (y < BlackKeyBottom())
    for (int key = 0; key < kNumKeys; ++key)
      if (IsBlackKey(key) && KeyLeft(key) <= x && x < KeyLeft(key) + BlackKeyWidth()) return key;
  for (int key = 0; key < kNumKeys; ++key)
    if (!IsBlackKey(key) && KeyLeft(key) <= x && x < KeyLeft(key) + mWhiteKeyWidth) return key;
  return -1;
}

float VXKeyboardControl::VelocityAt(float y) const
{
  const float height = IsBlackKey(mCurrentKey) ? kBlackKeyHeightRatio * mRect.H() : mRect.H();
  // The lowest twentieth of a key already plays at full velocity.
  return std::clamp((y - mRect.T) / (height * 0.95f), kMinVelocity, 1.0f);
}

void VXKeyboardControl::SendNote(int kind, int key, int velocity)
{
  GetUI()->GetDelegate().SendMidiFromEditor(
      IMidiMsg::Make(0, kind, 0, kLowestNote + key, velocity));
}

int VXKeyboardControl::PressKeyAt(float x, float y)
{
  const int previous = mCurrentKey;
  mCurrentKey = KeyAt(x, y);
  if (mCurrentKey < 0 || mCurrentKey == previous) return previous;
  mPressed[std::size_t(mCurrentKey)] = true;
  const int velocity = int(VelocityAt(y) * 127.0f);
  SendNote(velocity > 0 ? IMidiMsg::kNoteOn : IMidiMsg::kNoteOff, mCurrentKey, velocity);
  SetDirty(false);
  return previous;
}

void VXKeyboardControl::OnMouseDown(float x, float y, const IMouseMod& /*mod*/)
{
  PressKeyAt(x, y);
}

void VXKeyboardControl::OnMouseDrag(float x, float y, float /*dX*/, float /*dY*/,
                                    const IMouseMod& /*mod*/)
{
  const int previous = PressKeyAt(x, y);
  if (previous < 0 || previous == mCurrentKey) return;
  // The new key sounds before the old one stops, so a glide plays legato.
  SendNote(IMidiMsg::kNoteOff, previous, 0);
  mPressed[std::size_t(previous)] = false;
}

void VXKeyboardControl::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (mCurrentKey < 0) return;
  mPressed[std::size_t(mCurrentKey)] = false;
  SendNote(IMidiMsg::kNoteOff, mCurrentKey, 0);
  mCurrentKey = -1;
  SetDirty(false);
}

void VXKeyboardControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  IControl::OnMouseOver(x, y, mod);
}

void VXKeyboardControl::OnMouseOut()
{
  PointerLeft();
  IControl::OnMouseOut();
}

void VXKeyboardControl::SetNotePressed(int note, bool pressed)
{
  if (note < kLowestNote || note > kHighestNote) return;
  mPressed[std::size_t(note - kLowestNote)] = pressed;
  SetDirty(false);
}

bool VXKeyboardControl::IsNotePressed(int note) const
{
  return note >= kLowestNote && note <= kHighestNote && mPressed[std::size_t(note - kLowestNote)];
}

void VXKeyboardControl::OnMidi(const IMidiMsg& msg)
{
  constexpr int kAllNotesOff = 123;
  switch (msg.StatusKind())
  {
  case IMidiMsg::kNoteOff:
    SetNotePressed(msg.mData1, false);
    break;
  case IMidiMsg::kNoteOn:
    SetNotePressed(msg.mData1, msg.mData2 != 0);
    break;
  case IMidiMsg::kControlChange:
    if (msg.mData1 != kAllNotesOff) return;
    mPressed.fill(false);
    SetDirty(false);
    break;
  default:
    break;
  }
}

void VXKeyboardControl::DrawPressedWhiteKey(IGraphics& g, int key)
{
  // The part above the black keys' bottom narrows between the neighbouring black keys.
  const float e = KeyLeft(key);
  const float r = e + mWhiteKeyWidth;
  const float d = BlackKeyBottom();
  const float l = key > 0 && IsBlackKey(key - 1) ? KeyLeft(key - 1) + BlackKeyWidth() : e;
  const float m = key + 1 < kNumKeys && IsBlackKey(key + 1) ? KeyLeft(key + 1) : r;
  const float T = mRect.T;
  const float B = mRect.B;
  const float xs[] = {l, m, m, r, r, e, e, l, l};
  const float ys[] = {T, T, d, d, B, B, d, d, T};
  g.FillConvexPolygon(kPressedWhiteKey, xs, ys, 9, &kAddBlend);
}

void VXKeyboardControl::Draw(IGraphics& g)
{
  for (int key = 0; key < kNumKeys; ++key)
    if (mPressed[std::size_t(key)] && !IsBlackKey(key)) DrawPressedWhiteKey(g, key);
  for (int key = 0; key < kNumKeys; ++key)
    if (mPressed[std::size_t(key)] && IsBlackKey(key))
      g.FillRect(kPressedBlackKey,
                 IRECT(KeyLeft(key), mRect.T, KeyLeft(key) + BlackKeyWidth(), BlackKeyBottom()),
                 &kAddBlend);
  const float bottom = BlackKeyBottom();
  for (int key = 0; key < kNumKeys; ++key)
  {
    if (!IsBlackKey(key)) continue;
    const float left = KeyLeft(key);
    const float right = left + BlackKeyWidth();
    g.DrawLine(mFrameColour, left, bottom, right, bottom, &mBlend);
    if (key > 0) g.DrawLine(mFrameColour, left, mRect.T, left, bottom, &mBlend);
    if (key + 1 < kNumKeys) g.DrawLine(mFrameColour, right, mRect.T, right, bottom, &mBlend);
  }
  if (mDrawFrame) g.DrawRect(mFrameColour, mRect, &mBlend, mFrameThickness);
}

void ShowMidiOnKeyboard(IGraphics& g, const IMidiMsg& msg)
{
  auto* keyboard = dynamic_cast<VXKeyboardControl*>(g.GetControlWithTag(kKeyboardTag));
  if (!keyboard || msg.StatusKind() >= IMidiMsg::kControlChange) return;
  keyboard->SetNotePressed(msg.mData1, msg.StatusKind() == IMidiMsg::kNoteOn);
}

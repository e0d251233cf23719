#include "ui/vx_pitch_bend_control.h"

#include "plugin/plug_processor.h"
#include "ui/igraphics.h"

#include <algorithm>

namespace
{
constexpr double kGearing = 4.0;
constexpr double kCentre = 0.5;
constexpr int kBendCentre = 8192;
constexpr int kBendMax = 16383;
constexpr int kModWheelController = 1;
constexpr float kLineThickness = 1.25f;
constexpr float kLineInset = 2.0f;
} // namespace

VXPitchBendControl::VXPitchBendControl(const IRECT& bounds, int kind, int paramIdx)
    : ISliderControlBase(bounds, paramIdx, EDirection::Vertical, kGearing),
      VXControl(static_cast<IControl&>(*this)), mKind(kind)
{
  mValue = kind == kPitchBend ? kCentre : 0.0;
  SetActionFunction([this](IControl&) { SendWheelMidi(); });
}

void VXPitchBendControl::SendWheelMidi()
{
  IPlugProcessor& plug = GetUI()->GetDelegate();
  if (mKind == kPitchBend)
  {
    const int bend =
        std::clamp(kBendCentre - int((2.0 * mValue - 1.0) * -kBendCentre), 0, kBendMax);
    plug.SendMidiFromEditor(IMidiMsg::Make(0, IMidiMsg::kPitchWheel, 0, bend & 0x7F, bend >> 7));
  }
  else if (mKind == kModulation)
    plug.SendMidiFromEditor(
        IMidiMsg::Make(0, IMidiMsg::kControlChange, 0, kModWheelController, int(mValue * 127.0)));
}

void VXPitchBendControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  if (mKind == kPitchBend) ReturnToCentre(mValue);
  ISliderControlBase::OnMouseUp(x, y, mod);
  SetDirty(false);
}

void VXPitchBendControl::ReturnToCentre(double from)
{
  // Nothing is sent on the way: the synth hears the bend end at once when the wheel arrives.
  SetAnimation(
      [from](IControl& control)
      {
        const double progress = control.GetAnimationProgress();
        control.SetValue(from + (kCentre - from) * std::min(progress, 1.0));
        if (progress < 1.0) return control.SetDirty(false);
        control.SetDirty(true);
        control.OnEndAnimation();
      },
      kReturnMs);
}

void VXPitchBendControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  ISliderControlBase::OnMouseOver(x, y, mod);
}

void VXPitchBendControl::OnMouseOut()
{
  PointerLeft();
  ISliderControlBase::OnMouseOut();
}

void VXPitchBendControl::OnMidi(const IMidiMsg& msg)
{
  if (mKind == kPitchBend && msg.StatusKind() == IMidiMsg::kPitchWheel)
  {
    const int bend = msg.mData2 * 128 + msg.mData1;
    SetValue((double(bend - kBendCentre) / kBendCentre + 1.0) * 0.5);
    SetDirty(false);
  }
  else if (mKind == kModulation && msg.StatusKind() == IMidiMsg::kControlChange &&
           msg.mData1 == kModWheelController)
  {
    // Sent on, so the parameter and the synth follow the host's wheel.
    SetValue(msg.mData2 / 127.0);
    SetDirty(true);
  }
}

void VXPitchBendControl::Draw(IGraphics& g)
{
  const float y = mRect.B - float(mValue) * mRect.H();
  // Brightest at the centre, dimmer towards either end.
  const double fromEnd = mValue <= 0.5 ? mValue : 1.0 - mValue;
  const int alpha = int(float((fromEnd + 0.5) * 0.75) * 255.0f);
  g.DrawLine(IColor(alpha, 255, 255, 255), mRect.L + kLineInset, y, mRect.R - kLineInset, y,
             &mBlend, kLineThickness);
}

void VXPitchBendControl::SetValueToDefault()
{
  if (mKind != kPitchBend) return ISliderControlBase::SetValueToDefault();
  SetValue(kCentre);
  SetDirty(true);
}

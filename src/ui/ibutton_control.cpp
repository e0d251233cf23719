#include "ui/ibutton_control.h"

#include "ui/igraphics.h"

#include <algorithm>

void SplashClickActionFunc(IControl& caller)
{
  caller.SetAnimation(
      [](IControl& control)
      {
        if (control.GetAnimationProgress() >= 1.0) control.OnEndAnimation();
      },
      kClickAnimationMs);
}

IButtonControlBase::IButtonControlBase(const IRECT& bounds, IActionFunction action)
    : IControl(bounds, kNoParameter, std::move(action))
{
}

void IButtonControlBase::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  SetValue(1.0);
  SetDirty(true);
}

void IButtonControlBase::OnEndAnimation()
{
  SetValue(0.0);
  IControl::OnEndAnimation();
}

IVStyle IVStyle::AllColors(const IColor& c)
{
  IVStyle style;
  style.colors.fill(c);
  return style;
}

void IVectorBase::DrawPressableShape(IGraphics& g, const IRECT& bounds, bool pressed,
                                     bool mouseOver, const IBlend& blend) const
{
  const float radius = mStyle.roundness * 0.5f * std::min(bounds.W(), bounds.H());
  const float offset = mStyle.drawShadows ? mStyle.shadowOffset : 0.0f;
  const IRECT face = pressed ? bounds.GetTranslated(offset, offset)
                             : IRECT(bounds.L, bounds.T, bounds.R - offset, bounds.B - offset);
  if (mStyle.drawShadows && !pressed)
    g.FillRoundRect(mStyle.Color(EVColor::Shadow), face.GetTranslated(offset, offset), radius,
                    &blend);
  g.FillRoundRect(mStyle.Color(pressed ? EVColor::Pressed : EVColor::Foreground), face, radius,
                  &blend);
  if (mouseOver) g.FillRoundRect(mStyle.Color(EVColor::Highlight), face, radius, &blend);
  if (mStyle.drawFrame)
    g.DrawRect(mStyle.Color(EVColor::Frame), face, &blend, mStyle.frameThickness);
}

IVButtonControl::IVButtonControl(const IRECT& bounds, IActionFunction action,
                                 std::string_view label, const IVStyle& style)
    : IButtonControlBase(bounds, std::move(action)), IVectorBase(style), mLabel(label)
{
}

void IVButtonControl::Draw(IGraphics& g)
{
  g.FillRect(mStyle.Color(EVColor::Background), mRect, &mBlend);
  DrawPressableShape(g, mRect, mValue > 0.5, mMouseIsOver, mBlend);
  if (mStyle.showLabel && !mLabel.empty()) g.DrawText(mStyle.labelText, mLabel, mRect, &mBlend);
}

void IVButtonControl::SetLabel(std::string_view label)
{
  if (label == mLabel) return;
  mLabel = label;
  SetDirty(false);
}

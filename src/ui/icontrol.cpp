#include "ui/icontrol.h"

#include "plugin/iparam.h"
#include "plugin/plug_processor.h"
#include "ui/igraphics.h"

#include <algorithm>
#include <cmath>

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction action)
    : mRect(bounds), mHitRect(bounds), mParamIdx(paramIdx), mAction(std::move(action))
{
}

void IControl::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}

void IControl::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}

void IControl::OnMouseDrag(float /*x*/, float /*y*/, float /*dX*/, float /*dY*/,
                           const IMouseMod& /*mod*/)
{
}

void IControl::OnMouseDblClick(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  SetValueToDefault();
}

void IControl::OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& /*mod*/, float /*d*/) {}

bool IControl::OnKeyDown(float /*x*/, float /*y*/, const IKeyPress& /*key*/)
{
  return false;
}

bool IControl::OnKeyUp(float /*x*/, float /*y*/, const IKeyPress& /*key*/)
{
  return false;
}

void IControl::OnMouseOver(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (mMouseIsOver) return;
  mMouseIsOver = true;
  SetDirty(false);
}

void IControl::OnMouseOut()
{
  if (!mMouseIsOver) return;
  mMouseIsOver = false;
  SetDirty(false);
}

void IControl::OnPopupMenuSelection(IPopupMenu* menu)
{
  const IParam* param = GetParam();
  if (!menu || menu->GetChosenItemIdx() < 0 || !param) return;
  SetValueFromUserInput(param->NormalisedFromReal(menu->GetChosenItemIdx()));
}

void IControl::OnTextEntryCompletion(const std::string& text)
{
  if (const IParam* param = GetParam())
    SetValueFromUserInput(param->NormalisedFromReal(param->ParseText(text)));
}

void IControl::SetValueFromDelegate(double value)
{
  if (mGraphics && mGraphics->GetCapturedControl() == this) return;
  if (value == mValue) return;
  SetValue(value);
  SetDirty(false);
}

void IControl::SetValueFromUserInput(double value)
{
  if (value == mValue) return;
  SetValue(value);
  SetDirty(true);
}

void IControl::SetValueToDefault()
{
  if (const IParam* param = GetParam())
  {
    SetValue(param->DefaultValue(true));
    SetDirty(true);
  }
}

void IControl::SetPosition(float x, float y)
{
  SetTargetAndDrawRECTs(mRect.GetTranslated(x - mRect.L, y - mRect.T));
}

void IControl::SetSize(float w, float h)
{
  SetTargetAndDrawRECTs(IRECT(mRect.L, mRect.T, mRect.L + w, mRect.T + h));
}

void IControl::SetTargetAndDrawRECTs(const IRECT& bounds)
{
  InvalidateArea();
  mRect = bounds;
  mHitRect = bounds;
  OnResize();
  SetDirty(false);
}

void IControl::Hide(bool hide)
{
  if (hide == mHidden) return;
  mHidden = hide;
  InvalidateArea();
  SetDirty(false);
}

void IControl::SetDisabled(bool disable)
{
  mDisabled = disable;
  mBlend.weight = disable ? kDisabledWeight : 1.0f;
  SetDirty(false);
}

void IControl::SetDirty(bool triggerAction)
{
  mValue = std::clamp(mValue, 0.0, 1.0);
  mDirty = true;
  if (!triggerAction) return;
  if (mAction) mAction(*this);
  if (mGraphics && mParamIdx != kNoParameter)
    mGraphics->GetDelegate().SendParameterFromEditor(mParamIdx, mValue);
}

void IControl::Animate()
{
  if (mAnimation) mAnimation(*this);
}

void IControl::SnapToMouse(float x, float y, EDirection direction, const IRECT& bounds)
{
  const double position = direction == EDirection::Vertical
                              ? 1.0 - (double(y) - bounds.T) / (double(bounds.B) - bounds.T)
                              : (double(x) - bounds.L) / (double(bounds.R) - bounds.L);
  SetValue(std::round(std::clamp(position, 0.0, 1.0) * 1000.0) / 1000.0);
  SetDirty(true);
}

void IControl::OnEndAnimation()
{
  mAnimation = nullptr;
  SetDirty(false);
}

const IParam* IControl::GetParam() const
{
  if (!mGraphics || mParamIdx == kNoParameter) return nullptr;
  const IPlugProcessor& delegate = mGraphics->GetDelegate();
  return mParamIdx < delegate.NParams() ? delegate.GetParam(mParamIdx) : nullptr;
}

void IControl::SetAnimation(IAnimationFunction animation, double durationMs)
{
  mAnimation = std::move(animation);
  mAnimationStartMs = mGraphics ? mGraphics->NowMs() : 0.0;
  mAnimationDurationMs = durationMs;
}

double IControl::GetAnimationProgress() const
{
  if (!mAnimation || !mGraphics) return 0.0;
  if (mAnimationDurationMs <= 0.0) return 1.0;
  return (mGraphics->NowMs() - mAnimationStartMs) / mAnimationDurationMs;
}

void IControl::SetAttachment(IGraphics* graphics, int tag, std::string group)
{
  mGraphics = graphics;
  mTag = tag;
  mGroup = std::move(group);
}

void IControl::InvalidateArea()
{
  if (mGraphics) mGraphics->InvalidateRect(mRect);
}

#include "ui/iknob_control.h"

#include "ui/igraphics.h"

#include <algorithm>

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, double gearing)
    : IControl(bounds, paramIdx), mGearing(gearing)
{
}

void IKnobControlBase::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  mMouseDragValue = mValue;
  mMouseDown = true;
  if (mHideCursorOnDrag) GetUI()->HideMouseCursor(true, true);
}

void IKnobControlBase::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (mHideCursorOnDrag) GetUI()->HideMouseCursor(false, false);
  mMouseDown = false;
  SetDirty(false);
}

void IKnobControlBase::AccumulateDrag(float dY, const IMouseMod& mod)
{
  // Moving up raises the value; a full sweep takes gearing times the height (fine: ten times).
  const double gearing = mod.Fine() ? 10.0 * mGearing : mGearing;
  mMouseDragValue =
      std::clamp(mMouseDragValue + double(dY) / (double(mRect.T) - mRect.B) / gearing, 0.0, 1.0);
}

void IKnobControlBase::OnMouseDrag(float /*x*/, float /*y*/, float /*dX*/, float dY,
                                   const IMouseMod& mod)
{
  AccumulateDrag(dY, mod);
  SetValue(mMouseDragValue);
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& mod, float d)
{
  SetValue(mValue + double(d) * (mod.Fine() ? 0.001 : 0.01));
  SetDirty(true);
}

ISVGKnobControl::ISVGKnobControl(const IRECT& bounds, const ISVG& svg, int paramIdx, double gearing)
    : IKnobControlBase(bounds, paramIdx, gearing), mSVG(svg)
{
}

void ISVGKnobControl::Draw(IGraphics& g)
{
  const float angle = kStartAngle + float(mValue) * (kEndAngle - kStartAngle);
  g.DrawRotatedSVG(mSVG, mRect.MW(), mRect.MH(), mRect.W(), mRect.H(), angle, &mBlend);
}

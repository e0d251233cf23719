#include "ui/islider_control.h"

#include "ui/igraphics.h"

ISliderControlBase::ISliderControlBase(const IRECT& bounds, int paramIdx, EDirection direction,
                                       double gearing)
    : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing), mTrack(bounds)
{
}

void ISliderControlBase::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  mMouseDown = true;
  GetUI()->HideMouseCursor(true, true);
}

void ISliderControlBase::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  mMouseDown = false;
  GetUI()->HideMouseCursor(false, false);
}

void ISliderControlBase::OnMouseDrag(float /*x*/, float /*y*/, float dX, float dY,
                                     const IMouseMod& mod)
{
  if (mod.touchId != 0) return;
  const double gearing = mod.Fine() ? 10.0 * mGearing : mGearing;
  // The value itself moves, so travel past either end is lost and the handle follows the
  // pointer again as soon as it turns back.
  if (mDirection == EDirection::Vertical)
    SetValue(mValue + double(dY) / (double(mTrack.T) - mTrack.B) / gearing);
  else
    SetValue(mValue + double(dX) / (double(mTrack.R) - mTrack.L) / gearing);
  SetDirty(true);
}

void ISliderControlBase::OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& mod, float d)
{
  SetValue(mValue + double(d) * (mod.Fine() ? 0.001 : 0.01));
  SetDirty(true);
}

ISVGSliderControl::ISVGSliderControl(const IRECT& bounds, const ISVG& handleSvg,
                                     const ISVG& trackSvg, int paramIdx, EDirection direction,
                                     double gearing)
    : ISliderControlBase(bounds, paramIdx, direction, gearing), mHandleSVG(handleSvg),
      mTrackSVG(trackSvg)
{
  OnResize();
}

void ISVGSliderControl::OnResize()
{
  mTrackSVGBounds = mRect;
  mHandleBoundsAtMax = mRect;
  if (mDirection == EDirection::Vertical)
    mTrack = IRECT(mRect.L, mRect.T + mHandleSVG.H(), mRect.R, mRect.B);
  else
  {
    const float w = mHandleSVG.W();
    mHandleBoundsAtMax = mRect.GetTranslated(mRect.W() - w, 0.0f);
    mTrack = IRECT(mRect.L, mRect.T, mRect.R - w, mRect.B);
  }
  SetDirty(false);
}

void ISVGSliderControl::Draw(IGraphics& g)
{
  g.DrawSVG(mTrackSVG, mTrackSVGBounds, &mBlend);
  const float away = float(1.0 - mValue);
  const IRECT handle = mDirection == EDirection::Vertical
                           ? mHandleBoundsAtMax.GetTranslated(0.0f, mTrack.H() * away)
                           : mHandleBoundsAtMax.GetTranslated(-mTrack.W() * away, 0.0f);
  g.DrawSVG(mHandleSVG, handle, &mBlend);
}

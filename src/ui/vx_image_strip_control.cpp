#include "ui/vx_image_strip_control.h"

#include "ui/igraphics.h"

#include <algorithm>
#include <cmath>

VXImageStripControl::VXImageStripControl(const IRECT& bounds, const ISVG& svg, int paramIdx,
                                         bool invert, int frameStep)
    : IControl(bounds, paramIdx), VXControl(static_cast<IControl&>(*this)), mSVG(svg),
      mInvert(invert), mFrameStep(frameStep)
{
}

int VXImageStripControl::NFrames() const
{
  return mRect.H() > 0.0f ? int(mSVG.H() / mRect.H()) : 0;
}

void VXImageStripControl::Draw(IGraphics& g)
{
  const double value = std::clamp(mInvert ? 1.0 - mValue : mValue, 0.0, 1.0);
  const int frame = int(std::lround(double(NFrames() - 1) * value));
  const float step = mFrameStep == -1 ? mRect.H() : float(mFrameStep);
  const float offset = std::trunc(float(frame) * step);
  g.DrawSVG(mSVG, IRECT(mRect.L, mRect.T - offset, mRect.L + mSVG.W(), mRect.T - offset + mSVG.H()),
            &mBlend);
}

void VXImageStripControl::OnMouseDown(float /*x*/, float y, const IMouseMod& /*mod*/)
{
  if (mRect.H() == 0.0f) return;
  if (NFrames() < 3)
    SetValue(mValue < 0.5 ? 1.0 : 0.0);
  else
  {
    const double position = (double(y) - mRect.T) / (double(mRect.B) - mRect.T);
    SetValue(mInvert ? 1.0 - position : position);
  }
  SetDirty(true);
}

void VXImageStripControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  OnMouseDown(x, y, mod);
}

void VXImageStripControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  IControl::OnMouseOver(x, y, mod);
}

void VXImageStripControl::OnMouseOut()
{
  PointerLeft();
  IControl::OnMouseOut();
}

#include "ui/vx_slider_control.h"

VXSliderControl::VXSliderControl(const IRECT& bounds, const ISVG& handleSvg, const ISVG& trackSvg,
                                 int paramIdx, double gearing, EDirection direction)
    : ISVGSliderControl(bounds, handleSvg, trackSvg, paramIdx, direction, gearing),
      VXControl(static_cast<IControl&>(*this))
{
}

void VXSliderControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  ISVGSliderControl::OnMouseOver(x, y, mod);
}

void VXSliderControl::OnMouseOut()
{
  PointerLeft();
  ISVGSliderControl::OnMouseOut();
}

#pragma once
// VXSliderControl: the editor's slider, a handle picture over a track painted in the background,
// moved by geared drags and the wheel.

#include "ui/islider_control.h"
#include "ui/vx_control.h"

class VXSliderControl : public ISVGSliderControl, public VXControl
{
public:
  VXSliderControl(const IRECT& bounds, const ISVG& handleSvg, const ISVG& trackSvg, int paramIdx,
                  double gearing, EDirection direction);

  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
};

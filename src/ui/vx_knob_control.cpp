#include "ui/vx_knob_control.h"

#include "plugin/iparam.h"

#include <cmath>

namespace
{
// Steps up to this size are fine enough to turn through continuously.
constexpr double kSnapStepAbove = 0.1;
} // namespace

VXKnobControl::VXKnobControl(const IRECT& bounds, const ISVG& svg, int paramIdx, double gearing)
    : ISVGKnobControl(bounds, svg, paramIdx, gearing), VXControl(static_cast<IControl&>(*this))
{
}

bool VXKnobControl::SnapsToSteps(const IMouseMod& mod) const
{
  const IParam* param = GetParam();
  return param && (param->IsStepped() || mod.A) && param->Step() > kSnapStepAbove;
}

void VXKnobControl::OnMouseDrag(float /*x*/, float /*y*/, float /*dX*/, float dY,
                                const IMouseMod& mod)
{
  AccumulateDrag(dY, mod);
  double value = mMouseDragValue;
  if (SnapsToSteps(mod))
  {
    const IParam& param = *GetParam();
    const double range = param.Max() - param.Min();
    value = std::round(value * range) / range;
  }
  SetValue(value);
  SetDirty(true);
}

void VXKnobControl::OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& mod, float d)
{
  double value = mValue + double(d) * (mod.Fine() ? 0.0005 : 0.005);
  if (SnapsToSteps(mod) && d != 0.0f)
  {
    const IParam& param = *GetParam();
    const double range = param.Max() - param.Min();
    const double snapped = std::round(range * mValue) / range;
    const double real = param.RealFromNormalised(snapped) + (d > 0 ? param.Step() : -param.Step());
    value = param.NormalisedFromReal(real);
  }
  SetValue(value);
  SetDirty(true);
}

void VXKnobControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  ISVGKnobControl::OnMouseOver(x, y, mod);
}

void VXKnobControl::OnMouseOut()
{
  PointerLeft();
  ISVGKnobControl::OnMouseOut();
}

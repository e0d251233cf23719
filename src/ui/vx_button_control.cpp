#include "ui/vx_button_control.h"

VXButtonControl::VXButtonControl(const IRECT& bounds, IActionFunction action,
                                 std::string_view label, const IVStyle& style)
    : IVButtonControl(bounds, std::move(action), label, style),
      VXControl(static_cast<IControl&>(*this))
{
}

void VXButtonControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  IVButtonControl::OnMouseOver(x, y, mod);
}

void VXButtonControl::OnMouseOut()
{
  PointerLeft();
  IVButtonControl::OnMouseOut();
}

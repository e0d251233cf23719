#pragma once
// VXButtonControl: the editor's vector button (the settings button is an invisible one over the
// background's symbol).

#include "ui/ibutton_control.h"
#include "ui/vx_control.h"

class VXButtonControl : public IVButtonControl, public VXControl
{
public:
  VXButtonControl(const IRECT& bounds, IActionFunction action, std::string_view label,
                  const IVStyle& style);

  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
};

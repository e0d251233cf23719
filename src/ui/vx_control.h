#pragma once
// VXControl: what every control of the instrument's editor adds to its framework control: it
// tells the editor when the pointer enters and leaves it (the parameter readout follows).

#include "ui/icontrol.h"

#include <functional>

class VXControl
{
public:
  using HoverFunction = std::function<void(IControl&)>;

  explicit VXControl(IControl& owner) : mOwner(owner) {}

  /** Replaces both functions; they are always set together. */
  void SetHoverFunctions(HoverFunction enter, HoverFunction leave);

protected:
  /** Call first in OnMouseOver: the enter function, once per visit. */
  void PointerEntered();
  /** Call first in OnMouseOut: the leave function, once per visit. */
  void PointerLeft();

private:
  IControl& mOwner;
  bool mPointerIsOver = false;
  HoverFunction mEnter;
  HoverFunction mLeave;
};

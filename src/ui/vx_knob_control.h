#pragma once
// VXKnobControl: the editor's knob. Slow vertical drags (the gearing), a fine mode, and
// parameters with coarse steps that move in whole steps while the drag itself accumulates.

#include "ui/iknob_control.h"
#include "ui/vx_control.h"

class VXKnobControl : public ISVGKnobControl, public VXControl
{
public:
  VXKnobControl(const IRECT& bounds, const ISVG& svg, int paramIdx, double gearing);

  /** Geared drag; stepped parameters (or any with A held) with steps above 0.1 move in whole
      steps, while the unsnapped drag value keeps accumulating. */
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  /** 0.005 per notch (0.0005 with C or S); coarse-stepped parameters move one step. */
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;

private:
  /** True when the bound parameter moves in whole steps for this gesture. */
  bool SnapsToSteps(const IMouseMod& mod) const;
};

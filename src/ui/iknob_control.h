#pragma once
// Knobs: IKnobControlBase turns its value with vertical drags and the wheel; ISVGKnobControl
// draws a picture turned from its start angle to its end angle with the value.

#include "ui/icontrol.h"
#include "ui/ipicture.h"

class IKnobControlBase : public IControl
{
public:
  /** gearing: pixels of drag per full sweep, in units of the control's height. */
  IKnobControlBase(const IRECT& bounds, int paramIdx, double gearing);

  /** Starts a drag from the current value with the pointer hidden in place. */
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  /** Shows the pointer again. */
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  /** Up raises the value; a full sweep takes gearing times the height (ten times with C or S). */
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  /** 0.01 per notch (0.001 with C or S). */
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

protected:
  /** Moves the drag value by a drag of dY, geared and clamped to 0..1. */
  void AccumulateDrag(float dY, const IMouseMod& mod);

  double mGearing;
  double mMouseDragValue = 0.0;
  bool mMouseDown = false;
  bool mHideCursorOnDrag = true;
};

class ISVGKnobControl : public IKnobControlBase
{
public:
  static constexpr float kStartAngle = -150.0f;
  static constexpr float kEndAngle = 150.0f;

  ISVGKnobControl(const IRECT& bounds, const ISVG& svg, int paramIdx, double gearing);

  /** The picture fitted into the rectangle, turned clockwise with the value. */
  void Draw(IGraphics& g) override;

protected:
  ISVG mSVG;
};

#pragma once
// VXImageStripControl: a selector or switch showing one frame of a tall picture of frames
// stacked top to bottom. Two-frame strips toggle on every click; longer ones take the value from
// the click's height.

#include "ui/icontrol.h"
#include "ui/ipicture.h"
#include "ui/vx_control.h"

class VXImageStripControl : public IControl, public VXControl
{
public:
  /** frameStep: pixels from one frame to the next; -1 for the control's height. */
  VXImageStripControl(const IRECT& bounds, const ISVG& svg, int paramIdx, bool invert = false,
                      int frameStep = -1);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  /** As a press: a fast second click toggles again. */
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  /** The frame for the value, clipped to the rectangle. */
  void Draw(IGraphics& g) override;

  /** Whole frames of the control's height in the strip. */
  int NFrames() const;

private:
  ISVG mSVG;
  bool mInvert;
  int mFrameStep;
};

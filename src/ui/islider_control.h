#pragma once
// Sliders: ISliderControlBase moves its value along a track with drags and the wheel;
// ISVGSliderControl draws a track picture and a handle picture that travels along the track.

#include "ui/icontrol.h"
#include "ui/ipicture.h"

class ISliderControlBase : public IControl
{
public:
  ISliderControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing);

  /** Starts a drag with the pointer hidden in place. */
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  /** The value follows the pointer along the track, geared (ten times slower with C or S). */
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  /** 0.01 per notch (0.001 with C or S), never snapped. */
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

  const IRECT& GetTrackRECT() const { return mTrack; }

protected:
  EDirection mDirection;
  double mGearing;
  IRECT mTrack; // where the handle's reference corner travels
  bool mMouseDown = false;
};

class ISVGSliderControl : public ISliderControlBase
{
public:
  ISVGSliderControl(const IRECT& bounds, const ISVG& handleSvg, const ISVG& trackSvg, int paramIdx,
                    EDirection direction, double gearing);

  /** The track picture over the rectangle, then the handle at the value's place. */
  void Draw(IGraphics& g) override;
  /** The handle at maximum sits at the top (vertical) or the right end (horizontal); the track
      is what remains of the rectangle beside it. */
  void OnResize() override;

protected:
  ISVG mHandleSVG;
  ISVG mTrackSVG;
  IRECT mTrackSVGBounds;
  IRECT mHandleBoundsAtMax;
};

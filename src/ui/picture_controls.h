#pragma once
// Controls that only show a picture: the background bitmap and an SVG fitted into a rectangle.

#include "ui/icontrol.h"
#include "ui/ipicture.h"

class IBitmapControl : public IControl
{
public:
  IBitmapControl(const IRECT& bounds, const IBitmap& bitmap) : IControl(bounds), mBitmap(bitmap) {}
  void Draw(IGraphics& g) override;

private:
  IBitmap mBitmap;
};

class ISVGControl : public IControl
{
public:
  ISVGControl(const IRECT& bounds, const ISVG& svg) : IControl(bounds), mSVG(svg) {}
  void Draw(IGraphics& g) override;

private:
  ISVG mSVG;
};

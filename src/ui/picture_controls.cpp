#include "ui/picture_controls.h"

#include "ui/igraphics.h"

void IBitmapControl::Draw(IGraphics& g)
{
  g.DrawBitmap(mBitmap, mRect, &mBlend);
}

void ISVGControl::Draw(IGraphics& g)
{
  g.DrawSVG(mSVG, mRect, &mBlend);
}

#pragma once
// ISVG and IBitmap: the editor's pictures as controls hold them. Both point into per-process
// caches that are never emptied, so a handle stays valid for as long as any window may draw it.

#include "graphics/image.h"
#include "graphics/svg_picture.h"

/** A vector picture with its size in pixels. */
struct ISVG
{
  const SvgPicture* picture = nullptr;

  bool IsValid() const { return picture != nullptr; }
  float W() const { return picture ? picture->Width() : 0.0f; }
  float H() const { return picture ? picture->Height() : 0.0f; }
};

/** A raster picture, the scale it was made for (2 for a double-size version) and the number of
    frames it holds. */
struct IBitmap
{
  const Image* image = nullptr;
  int scale = 1;
  int frames = 1;
  bool framesAreHorizontal = false;

  bool IsValid() const { return image != nullptr; }
  /** Size in unscaled editor pixels. */
  float W() const { return image ? float(image->Width()) / float(scale) : 0.0f; }
  float H() const { return image ? float(image->Height()) / float(scale) : 0.0f; }
};

#pragma once
// Resampling of a whole image to another size, for images drawn at a fixed scale: every
// destination pixel averages the source area it covers (box filter) when shrinking, and
// interpolates between the nearest source pixels (bilinear) when enlarging.

#include "graphics/pixel_buffer.h"

/** src resized to width x height (each at least 1); an empty source gives transparent pixels. */
PixelBuffer ResampleImage(const PixelBuffer& src, int width, int height);

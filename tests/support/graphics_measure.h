#pragma once
// Measurements on rendered pixel buffers shared by the drawing-engine tests.

#include "graphics/pixel_buffer.h"
#include "graphics/pixel_format.h"

/** Sum of every pixel's alpha in pixels: the covered area of a white-on-transparent drawing. */
inline double TotalAlpha(const PixelBuffer& buffer)
{
  double sum = 0.0;
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x)
      sum += pixel::Alpha(buffer.At(x, y)) / 255.0;
  return sum;
}

/** Alpha summed down one column, in pixels. */
inline double ColumnAlpha(const PixelBuffer& buffer, int x)
{
  double sum = 0.0;
  for (int y = 0; y < buffer.Height(); ++y)
    sum += pixel::Alpha(buffer.At(x, y)) / 255.0;
  return sum;
}

/** Alpha summed along one row, in pixels. */
inline double RowAlpha(const PixelBuffer& buffer, int y)
{
  double sum = 0.0;
  for (int x = 0; x < buffer.Width(); ++x)
    sum += pixel::Alpha(buffer.At(x, y)) / 255.0;
  return sum;
}

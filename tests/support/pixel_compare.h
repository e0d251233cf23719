#pragma once
// Pictures compared channel by channel, for drawings checked against reference images.

#include "graphics/pixel_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

struct PixelDifference
{
  /** Pixels with a channel further off than the tolerance. */
  int differing = 0;
  /** The largest difference of one channel anywhere. */
  int worst = 0;
};

/** The largest difference of one channel between the pixels a and b. */
inline int ChannelDifference(uint32_t a, uint32_t b)
{
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

/** How drawn differs from reference (both the same size), counting the pixels with a channel
    more than tolerance away. */
inline PixelDifference ComparePixels(const PixelBuffer& drawn, const PixelBuffer& reference,
                                     int tolerance)
{
  PixelDifference result;
  for (int y = 0; y < drawn.Height(); ++y)
    for (int x = 0; x < drawn.Width(); ++x)
    {
      const int d = ChannelDifference(drawn.At(x, y), reference.At(x, y));
      result.worst = std::max(result.worst, d);
      result.differing += d > tolerance;
    }
  return result;
}

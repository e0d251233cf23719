#pragma once
// PixelRect: a rectangle of whole device pixels, [x0, x1) x [y0, y1).

#include <algorithm>

struct PixelRect
{
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  constexpr int Width() const { return x1 - x0; }
  constexpr int Height() const { return y1 - y0; }
  constexpr bool Empty() const { return x1 <= x0 || y1 <= y0; }
  constexpr PixelRect Intersect(const PixelRect& o) const
  {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  constexpr bool operator==(const PixelRect&) const = default;
};

#pragma once
// IRECT: a rectangle in unscaled editor pixels, the unit of every control's bounds.

#include <algorithm>

struct IRECT
{
  float L = 0.0f;
  float T = 0.0f;
  float R = 0.0f;
  float B = 0.0f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  /** The rectangle (x, y, x + w, y + h). */
  static constexpr IRECT MakeXYWH(float x, float y, float w, float h)
  {
    return IRECT(x, y, x + w, y + h);
  }

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float MW() const { return 0.5f * (L + R); }
  constexpr float MH() const { return 0.5f * (T + B); }
  /** True when the rectangle has no area. */
  constexpr bool Empty() const { return !(R > L && B > T); }
  /** L <= x < R and T <= y < B. */
  constexpr bool Contains(float x, float y) const { return L <= x && x < R && T <= y && y < B; }
  /** The common part of both rectangles; empty when they do not overlap. */
  constexpr IRECT Intersect(const IRECT& o) const
  {
    return IRECT(std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B));
  }
  constexpr IRECT GetTranslated(float dx, float dy) const
  {
    return IRECT(L + dx, T + dy, R + dx, B + dy);
  }
  constexpr bool operator==(const IRECT&) const = default;
};

#include "graphics/stable_math.h"

#include <cmath>

namespace
{
constexpr double kHalfPi = kPi / 2.0;

/** Taylor series of sin and cos on |r| <= pi/4, where 11 terms reach double precision. */
SinCos SinCosReduced(double r)
{
  const double r2 = r * r;
  double s = 0.0;
  double c = 0.0;
  for (int k = 12; k >= 1; --k)
  {
    s = 1.0 - s * r2 / ((2.0 * k) * (2.0 * k + 1.0));
    c = 1.0 - c * r2 / ((2.0 * k - 1.0) * (2.0 * k));
  }
  return {s * r, c};
}

/** Rotates (sin, cos) of r by a quarter-turn count. */
SinCos ByQuadrant(SinCos sc, long long quadrant)
{
  switch (quadrant & 3)
  {
  case 0:
    return sc;
  case 1:
    return {sc.cos, -sc.sin};
  case 2:
    return {-sc.sin, -sc.cos};
  default:
    return {-sc.cos, sc.sin};
  }
}

/** atan on |z| <= tan(pi/8), where the series converges by a factor of 0.17 per term. */
double AtanSmall(double z)
{
  const double z2 = z * z;
  double sum = 0.0;
  for (int k = 30; k >= 0; --k)
    sum = 1.0 / (2.0 * k + 1.0) - z2 * sum;
  return z * sum;
}

/** atan on 0 <= z <= 1. */
double AtanUnit(double z)
{
  constexpr double kTanPiOver8 = 0.41421356237309504880;
  if (z <= kTanPiOver8) return AtanSmall(z);
  return kPi / 4.0 + AtanSmall((z - 1.0) / (z + 1.0));
}
} // namespace

SinCos StableSinCos(double radians)
{
  if (!std::isfinite(radians)) return {0.0, 1.0};
  const double quadrant = std::nearbyint(radians / kHalfPi);
  // pi/2 in two parts keeps the reduction exact for the angles drawings use.
  constexpr double kHalfPiHigh = 1.5707963267341256;
  constexpr double kHalfPiLow = 6.077100506506192e-11;
  const double r = (radians - quadrant * kHalfPiHigh) - quadrant * kHalfPiLow;
  return ByQuadrant(SinCosReduced(r), static_cast<long long>(quadrant));
}

SinCos StableSinCosDegrees(double degrees)
{
  if (!std::isfinite(degrees)) return {0.0, 1.0};
  const double quadrant = std::nearbyint(degrees / 90.0);
  const double rest = degrees - quadrant * 90.0; // exact for every double
  return ByQuadrant(SinCosReduced(rest * (kPi / 180.0)), static_cast<long long>(quadrant));
}

double StableAtan2(double y, double x)
{
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  if (ax == 0.0 && ay == 0.0) return std::signbit(x) ? (std::signbit(y) ? -kPi : kPi) : y;
  // Angle in the first octant pair, then mirrored into the quadrant of (x, y).
  double a = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
  if (x < 0.0) a = kPi - a;
  return y < 0.0 ? -a : a;
}

#pragma once
// Sine, cosine and arc tangent from + - * / only, so that geometry built from angles (arcs,
// rotations, round joins) gives the same pixels with every C library.

/** Sine and cosine of an angle in radians. */
struct SinCos
{
  double sin;
  double cos;
};

SinCos StableSinCos(double radians);
/** Sine and cosine of an angle in degrees; exact at multiples of 90. */
SinCos StableSinCosDegrees(double degrees);
/** The angle of (x, y) in radians, -pi..pi, like std::atan2. */
double StableAtan2(double y, double x);

inline constexpr double kPi = 3.14159265358979323846;

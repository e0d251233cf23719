#include "graphics/transform.h"

#include "graphics/stable_math.h"

#include <cmath>

float Length(Point p)
{
  return std::sqrt(p.x * p.x + p.y * p.y);
}

Transform Transform::Rotation(float degrees)
{
  const SinCos sc = StableSinCosDegrees(degrees);
  const float s = static_cast<float>(sc.sin);
  const float co = static_cast<float>(sc.cos);
  return {co, s, -s, co, 0, 0};
}

Transform Transform::Inverted() const
{
  const double det = double(a) * d - double(b) * c;
  if (det == 0.0 || !std::isfinite(det)) return {};
  const double inv = 1.0 / det;
  return {static_cast<float>(d * inv),
          static_cast<float>(-b * inv),
          static_cast<float>(-c * inv),
          static_cast<float>(a * inv),
          static_cast<float>((double(c) * f - double(d) * e) * inv),
          static_cast<float>((double(b) * e - double(a) * f) * inv)};
}

float Transform::AverageScale() const
{
  return std::sqrt(std::fabs(Determinant()));
}

#pragma once
// Point and Transform: 2-D affine geometry shared by paths, paints and pictures.
//
// A transform maps (x, y) to (a x + c y + e, b x + d y + f), the matrix order SVG uses.

struct Point
{
  float x = 0.0f;
  float y = 0.0f;

  constexpr bool operator==(const Point&) const = default;
};

constexpr Point operator+(Point p, Point q)
{
  return {p.x + q.x, p.y + q.y};
}
constexpr Point operator-(Point p, Point q)
{
  return {p.x - q.x, p.y - q.y};
}
constexpr Point operator*(Point p, float s)
{
  return {p.x * s, p.y * s};
}
constexpr float Dot(Point p, Point q)
{
  return p.x * q.x + p.y * q.y;
}
/** z of the 3-D cross product: positive when q turns clockwise from p on a y-down screen. */
constexpr float Cross(Point p, Point q)
{
  return p.x * q.y - p.y * q.x;
}
/** Length of p (square root only, the same on every system). */
float Length(Point p);

struct Transform
{
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, e = 0.0f, f = 0.0f;

  static constexpr Transform Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Transform Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  /** Clockwise on a y-down screen by degrees. */
  static Transform Rotation(float degrees);
  static constexpr Transform SkewX(float tangent) { return {1, 0, tangent, 1, 0, 0}; }
  static constexpr Transform SkewY(float tangent) { return {1, tangent, 0, 1, 0, 0}; }

  constexpr Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  /** The direction p mapped without the translation. */
  constexpr Point ApplyVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  /** This transform applied after inner: (this * inner)(p) = this(inner(p)). */
  constexpr Transform operator*(const Transform& in) const
  {
    return {a * in.a + c * in.b, b * in.a + d * in.b,     a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.e + c * in.f + e, b * in.e + d * in.f + f};
  }
  /** The inverse; the identity when the transform collapses the plane. */
  Transform Inverted() const;
  /** Area scale |ad - bc|. */
  float Determinant() const { return a * d - b * c; }
  /** Square root of the area scale: the factor lengths grow by on average. */
  float AverageScale() const;
  /** True for a scale and translation without rotation or skew. */
  constexpr bool IsAxisAligned() const { return b == 0.0f && c == 0.0f; }
  constexpr bool operator==(const Transform&) const = default;
};

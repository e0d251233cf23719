#include "graphics/path.h"

#include "graphics/stable_math.h"

#include <algorithm>
#include <cmath>

namespace
{
// Distance of a quarter circle's cubic control points from its ends, for radius 1.
constexpr float kKappa = 0.5522847498f;
} // namespace

void Path::MoveTo(float x, float y)
{
  mVerbs.push_back(PathVerb::Move);
  mPoints.push_back({x, y});
  mCurrent = mContourStart = {x, y};
  mContourOpen = true;
}

void Path::EnsureContour()
{
  if (!mContourOpen) MoveTo(mCurrent.x, mCurrent.y);
}

void Path::LineTo(float x, float y)
{
  EnsureContour();
  mVerbs.push_back(PathVerb::Line);
  mPoints.push_back({x, y});
  mCurrent = {x, y};
}

void Path::QuadTo(float cx, float cy, float x, float y)
{
  EnsureContour();
  mVerbs.push_back(PathVerb::Quad);
  mPoints.push_back({cx, cy});
  mPoints.push_back({x, y});
  mCurrent = {x, y};
}

void Path::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
  EnsureContour();
  mVerbs.push_back(PathVerb::Cubic);
  mPoints.push_back({c1x, c1y});
  mPoints.push_back({c2x, c2y});
  mPoints.push_back({x, y});
  mCurrent = {x, y};
}

void Path::Close()
{
  if (!mContourOpen) return;
  mVerbs.push_back(PathVerb::Close);
  mCurrent = mContourStart;
  mContourOpen = false;
}

void Path::AppendUnitArc(const Transform& ellipse, double a0, double a1)
{
  if (!std::isfinite(a0) || !std::isfinite(a1)) return;
  // Pieces of at most a quarter turn keep the cubic within 0.03 % of the radius.
  const int pieces =
      std::max(1, static_cast<int>(std::ceil(std::fabs(a1 - a0) / (kPi / 2) - 1e-9)));
  const double step = (a1 - a0) / pieces;
  const SinCos half = StableSinCos(step / 4.0);
  const double k = 4.0 / 3.0 * half.sin / half.cos; // 4/3 tan(step / 4)
  SinCos from = StableSinCos(a0);
  for (int i = 1; i <= pieces; ++i)
  {
    const SinCos to = StableSinCos(a0 + step * i);
    const Point c1 =
        ellipse.Apply({float(from.cos - k * from.sin), float(from.sin + k * from.cos)});
    const Point c2 = ellipse.Apply({float(to.cos + k * to.sin), float(to.sin - k * to.cos)});
    const Point end = ellipse.Apply({float(to.cos), float(to.sin)});
    CubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
    from = to;
  }
}

void Path::ArcTo(float rx, float ry, float rotationDegrees, bool largeArc, bool sweep, float x,
                 float y)
{
  EnsureContour();
  const Point p0 = mCurrent;
  if (p0 == Point{x, y}) return;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(p0.x) || !std::isfinite(p0.y))
  {
    LineTo(x, y);
    return;
  }
  double arx = std::fabs(rx);
  double ary = std::fabs(ry);
  if (arx == 0.0 || ary == 0.0 || !std::isfinite(arx) || !std::isfinite(ary))
  {
    LineTo(x, y);
    return;
  }
  // Centre parameterisation (SVG implementation notes, F.6.5), in doubles.
  const SinCos rot = StableSinCosDegrees(rotationDegrees);
  const double hx = (p0.x - x) / 2.0;
  const double hy = (p0.y - y) / 2.0;
  const double x1 = rot.cos * hx + rot.sin * hy;
  const double y1 = -rot.sin * hx + rot.cos * hy;
  const double lambda = (x1 * x1) / (arx * arx) + (y1 * y1) / (ary * ary);
  if (lambda > 1.0)
  {
    const double grow = std::sqrt(lambda);
    arx *= grow;
    ary *= grow;
  }
  const double num = arx * arx * ary * ary - arx * arx * y1 * y1 - ary * ary * x1 * x1;
  const double den = arx * arx * y1 * y1 + ary * ary * x1 * x1;
  double coef = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
  if (largeArc == sweep) coef = -coef;
  const double cxp = coef * arx * y1 / ary;
  const double cyp = -coef * ary * x1 / arx;
  const double cx = rot.cos * cxp - rot.sin * cyp + (p0.x + x) / 2.0;
  const double cy = rot.sin * cxp + rot.cos * cyp + (p0.y + y) / 2.0;
  const double a0 = StableAtan2((y1 - cyp) / ary, (x1 - cxp) / arx);
  const double a1 = StableAtan2((-y1 - cyp) / ary, (-x1 - cxp) / arx);
  double delta = a1 - a0;
  if (sweep && delta < 0.0) delta += 2.0 * kPi;
  if (!sweep && delta > 0.0) delta -= 2.0 * kPi;
  const Transform ellipse{float(rot.cos * arx),
                          float(rot.sin * arx),
                          float(-rot.sin * ary),
                          float(rot.cos * ary),
                          float(cx),
                          float(cy)};
  AppendUnitArc(ellipse, a0, a0 + delta);
  // The last point is exactly the requested end, whatever the rounding of the curve.
  mPoints.back() = mCurrent = {x, y};
}

void Path::AddRect(float x, float y, float w, float h)
{
  MoveTo(x, y);
  LineTo(x + w, y);
  LineTo(x + w, y + h);
  LineTo(x, y + h);
  Close();
}

void Path::AddRoundRect(float x, float y, float w, float h, float rx, float ry)
{
  rx = std::clamp(rx, 0.0f, std::fabs(w) / 2);
  ry = std::clamp(ry, 0.0f, std::fabs(h) / 2);
  if (rx == 0.0f || ry == 0.0f)
  {
    AddRect(x, y, w, h);
    return;
  }
  const float kx = rx * kKappa;
  const float ky = ry * kKappa;
  const float r = x + w;
  const float b = y + h;
  MoveTo(x + rx, y);
  LineTo(r - rx, y);
  CubicTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
  LineTo(r, b - ry);
  CubicTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
  LineTo(x + rx, b);
  CubicTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
  LineTo(x, y + ry);
  CubicTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
  Close();
}

void Path::AddEllipse(float cx, float cy, float rx, float ry)
{
  const float kx = rx * kKappa;
  const float ky = ry * kKappa;
  MoveTo(cx + rx, cy);
  CubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  CubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  CubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  CubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  Close();
}

void Path::AddPolygon(const Point* points, int count, bool close)
{
  if (count <= 0) return;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i)
    LineTo(points[i].x, points[i].y);
  if (close) Close();
}

void Path::AddArc(float cx, float cy, float r, float startDegrees, float endDegrees)
{
  const double a0 = startDegrees * (kPi / 180.0);
  double a1 = endDegrees * (kPi / 180.0);
  a1 = std::clamp(a1, a0 - 2.0 * kPi, a0 + 2.0 * kPi);
  const SinCos start = StableSinCos(a0);
  const Point first{cx + r * float(start.cos), cy + r * float(start.sin)};
  if (mContourOpen)
    LineTo(first.x, first.y);
  else
    MoveTo(first.x, first.y);
  AppendUnitArc({r, 0, 0, r, cx, cy}, a0, a1);
}

void Path::Append(const Path& other, const Transform& t)
{
  const Point* p = other.mPoints.data();
  for (const PathVerb verb : other.mVerbs)
  {
    switch (verb)
    {
    case PathVerb::Move:
    {
      const Point a = t.Apply(*p++);
      MoveTo(a.x, a.y);
      break;
    }
    case PathVerb::Line:
    {
      const Point a = t.Apply(*p++);
      LineTo(a.x, a.y);
      break;
    }
    case PathVerb::Quad:
    {
      const Point c = t.Apply(p[0]);
      const Point a = t.Apply(p[1]);
      p += 2;
      QuadTo(c.x, c.y, a.x, a.y);
      break;
    }
    case PathVerb::Cubic:
    {
      const Point c1 = t.Apply(p[0]);
      const Point c2 = t.Apply(p[1]);
      const Point a = t.Apply(p[2]);
      p += 3;
      CubicTo(c1.x, c1.y, c2.x, c2.y, a.x, a.y);
      break;
    }
    case PathVerb::Close:
      Close();
      break;
    }
  }
}

void Path::ApplyTransform(const Transform& t)
{
  for (Point& p : mPoints)
    p = t.Apply(p);
  mCurrent = t.Apply(mCurrent);
  mContourStart = t.Apply(mContourStart);
}

void Path::Clear()
{
  mVerbs.clear();
  mPoints.clear();
  mCurrent = mContourStart = {};
  mContourOpen = false;
}

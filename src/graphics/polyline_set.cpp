#include "graphics/polyline_set.h"

#include <algorithm>
#include <cmath>

namespace
{
// More segments than this per curve are never visible, whatever the zoom.
constexpr float kMaxCurveSegments = 256.0f;

/** Segments needed so that a curve whose second differences reach `bend` stays within
    tolerance of its chords (Wang's bound), at least 1. */
int SegmentCount(float bend, float factor, float tolerance)
{
  const float n = std::ceil(std::sqrt(factor * bend / tolerance));
  if (!(n >= 1.0f)) return 1; // also for NaN
  return static_cast<int>(std::min(n, kMaxCurveSegments));
}
} // namespace

void PolylineSet::BeginContour(Point p)
{
  if (mOpen) EndContour(false);
  mContours.push_back({static_cast<uint32_t>(mPoints.size()), 0, false});
  mOpen = true;
  Add(p);
}

void PolylineSet::Add(Point p)
{
  if (!std::isfinite(p.x) || !std::isfinite(p.y))
  {
    mFinite = false;
    return;
  }
  Contour& c = mContours.back();
  if (c.count > 0 && mPoints.back() == p) return; // no zero-length segments
  mPoints.push_back(p);
  ++c.count;
  mMin = {std::min(mMin.x, p.x), std::min(mMin.y, p.y)};
  mMax = {std::max(mMax.x, p.x), std::max(mMax.y, p.y)};
}

void PolylineSet::EndContour(bool closed)
{
  if (!mOpen) return;
  Contour& c = mContours.back();
  // A closed contour that returned to its start does not repeat that point.
  if (closed && c.count > 1 && mPoints.back() == mPoints[c.first])
  {
    mPoints.pop_back();
    --c.count;
  }
  c.closed = closed;
  if (c.count == 0) mContours.pop_back();
  mOpen = false;
}

void PolylineSet::Clear()
{
  mPoints.clear();
  mContours.clear();
  mMin = {1e30f, 1e30f};
  mMax = {-1e30f, -1e30f};
  mFinite = true;
  mOpen = false;
}

void PolylineSet::AddQuad(Point p0, Point p1, Point p2, float tolerance)
{
  const Point dd = p0 - p1 * 2.0f + p2;
  const int n = SegmentCount(Length(dd), 0.25f, tolerance);
  for (int i = 1; i < n; ++i)
  {
    const float t = float(i) / float(n);
    const float u = 1.0f - t;
    Add(p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t));
  }
  Add(p2);
}

void PolylineSet::AddCubic(Point p0, Point p1, Point p2, Point p3, float tolerance)
{
  const Point dd0 = p0 - p1 * 2.0f + p2;
  const Point dd1 = p1 - p2 * 2.0f + p3;
  const int n = SegmentCount(std::max(Length(dd0), Length(dd1)), 0.75f, tolerance);
  for (int i = 1; i < n; ++i)
  {
    const float t = float(i) / float(n);
    const float u = 1.0f - t;
    Add(p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t));
  }
  Add(p3);
}

void PolylineSet::Flatten(const Path& path, const Transform& t, float tolerance)
{
  Clear();
  tolerance = std::max(tolerance, 1e-3f);
  const std::vector<Point>& pts = path.Points();
  std::size_t i = 0;
  Point current;
  for (const PathVerb verb : path.Verbs())
  {
    switch (verb)
    {
    case PathVerb::Move:
      current = t.Apply(pts[i++]);
      BeginContour(current);
      break;
    case PathVerb::Line:
      current = t.Apply(pts[i++]);
      Add(current);
      break;
    case PathVerb::Quad:
    {
      const Point c = t.Apply(pts[i]);
      const Point end = t.Apply(pts[i + 1]);
      i += 2;
      AddQuad(current, c, end, tolerance);
      current = end;
      break;
    }
    case PathVerb::Cubic:
    {
      const Point c1 = t.Apply(pts[i]);
      const Point c2 = t.Apply(pts[i + 1]);
      const Point end = t.Apply(pts[i + 2]);
      i += 3;
      AddCubic(current, c1, c2, end, tolerance);
      current = end;
      break;
    }
    case PathVerb::Close:
      EndContour(true);
      break;
    }
  }
  EndContour(false);
}

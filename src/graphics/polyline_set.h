#pragma once
// PolylineSet: a path flattened into straight segments, one polyline per contour, in the
// coordinates the rasteriser works in (device pixels) or the stroker works in (user units).

#include "graphics/path.h"
#include "graphics/transform.h"

#include <cstdint>
#include <vector>

class PolylineSet
{
public:
  struct Contour
  {
    uint32_t first = 0; // index of the first point
    uint32_t count = 0; // number of points
    bool closed = false;
  };

  /** Starts a contour at p (an empty open contour is dropped by the next begin). */
  void BeginContour(Point p);
  void Add(Point p);
  void EndContour(bool closed);
  void Clear();

  /** The contours of path mapped by t, curves cut into segments that stay within tolerance of
      the curve (in the mapped coordinates). Replaces the content. */
  void Flatten(const Path& path, const Transform& t, float tolerance);

  const std::vector<Point>& Points() const { return mPoints; }
  const std::vector<Contour>& Contours() const { return mContours; }
  bool Empty() const { return mContours.empty(); }
  /** Smallest rectangle holding every point, as (min, max); meaningless when empty. */
  Point Min() const { return mMin; }
  Point Max() const { return mMax; }
  /** False when some point is infinite or not a number. */
  bool AllFinite() const { return mFinite; }

private:
  void AddQuad(Point p0, Point p1, Point p2, float tolerance);
  void AddCubic(Point p0, Point p1, Point p2, Point p3, float tolerance);

  std::vector<Point> mPoints;
  std::vector<Contour> mContours;
  Point mMin{1e30f, 1e30f};
  Point mMax{-1e30f, -1e30f};
  bool mFinite = true;
  bool mOpen = false;
};

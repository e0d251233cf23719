#pragma once
// Path: outlines made of straight lines and quadratic and cubic Bezier curves, in any number of
// contours. Arcs, ellipses and rounded corners are stored as cubic curves, so flattening and
// stroking only ever see these four verbs.

#include "graphics/transform.h"

#include <cstdint>
#include <vector>

enum class PathVerb : uint8_t
{
  Move,  // 1 point
  Line,  // 1 point
  Quad,  // 2 points: control, end
  Cubic, // 3 points: control, control, end
  Close, // no point
};

class Path
{
public:
  void MoveTo(float x, float y);
  /** Starts at (0, 0) when no contour is open. */
  void LineTo(float x, float y);
  void QuadTo(float cx, float cy, float x, float y);
  void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  /** The elliptical arc of SVG's "A" command from the current point to (x, y): radii, the
      ellipse's rotation in degrees, and the large-arc and sweep flags. Radii too small to reach
      the end point are scaled up; a zero radius draws a line. */
  void ArcTo(float rx, float ry, float rotationDegrees, bool largeArc, bool sweep, float x,
             float y);
  /** Closes the open contour; the next drawing command starts at its first point. */
  void Close();

  /** A closed rectangle, clockwise on a y-down screen. */
  void AddRect(float x, float y, float w, float h);
  /** A closed rectangle with elliptical corners of radii rx, ry, held to half the sides. */
  void AddRoundRect(float x, float y, float w, float h, float rx, float ry);
  void AddEllipse(float cx, float cy, float rx, float ry);
  /** The points joined in order, closed when close is set. */
  void AddPolygon(const Point* points, int count, bool close);
  /** The arc of the circle (cx, cy, r) from startDegrees to endDegrees, clockwise on a y-down
      screen when endDegrees > startDegrees; starts a contour unless one is open. */
  void AddArc(float cx, float cy, float r, float startDegrees, float endDegrees);

  /** Another path's contours mapped by t, after this path's own. */
  void Append(const Path& other, const Transform& t);
  /** Every point mapped by t (Bezier curves map exactly). */
  void ApplyTransform(const Transform& t);
  void Clear();

  bool Empty() const { return mVerbs.empty(); }
  const std::vector<PathVerb>& Verbs() const { return mVerbs; }
  const std::vector<Point>& Points() const { return mPoints; }

private:
  void EnsureContour();
  /** Cubic curves for the arc of the unit-circle angles a0..a1 (radians, |a1 - a0| <= 2 pi)
      mapped by the ellipse transform. */
  void AppendUnitArc(const Transform& ellipse, double a0, double a1);

  std::vector<PathVerb> mVerbs;
  std::vector<Point> mPoints;
  Point mCurrent;
  Point mContourStart;
  bool mContourOpen = false;
};

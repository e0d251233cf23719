#pragma once
// Stroker: the outline of a line of some width drawn along polylines, with joins and caps.
//
// The stroke is built as pieces that touch but do not cross: one strip per run of segments, one
// wedge per join on its outer side, one cap per open end. Within a strip, segments meet at slight
// turns (flattened curves) where both offset edges simply cross; a strip ends at a sharper turn,
// where the two strips share the line from the vertex to where their inner edges cross and the
// join's wedge fills the outer corner. All pieces wind the same way (a closed smooth contour is a
// ring with its hole wound the other way), so filling them together with the non-zero rule gives
// their union, and the accumulation of the rasteriser antialiases the seams between them
// exactly. Only where a segment is too short for the shared line do two pieces overlap, slightly
// brightening the pixels along their overlap's edge.

#include "graphics/polyline_set.h"

#include <vector>

enum class LineCap
{
  Butt,
  Round,
  Square,
};

enum class LineJoin
{
  Miter,
  Round,
  Bevel,
};

struct StrokeStyle
{
  float width = 1.0f;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  float miterLimit = 4.0f; // longest miter as a multiple of the width; beyond it a bevel
};

class Stroker
{
public:
  /** Replaces out with the stroke of lines; round parts stay within tolerance of true circles
      (both in the coordinates of lines). */
  void Stroke(const PolylineSet& lines, const StrokeStyle& style, float tolerance,
              PolylineSet& out);

private:
  /** How the two segments at a vertex meet. */
  struct Joint
  {
    bool smooth = false;    // a slight turn, inside a strip
    bool cut = false;       // a sharper turn whose strips share a line to `inner`
    bool innerLeft = false; // the path turns left: the inner side is left of it
    Point inner;            // where the inner edges cross
    Point left;             // smooth: where the left and right edges cross
    Point right;
    Point dirIn;
    Point dirOut;
  };

  void StrokeContour(const Point* p, int count, bool closed);
  Joint JointAt(Point at, Point prev, Point next) const;
  /** Segments first .. first + n - 1 (indices modulo count) as one piece. */
  void AddStrip(const Point* p, int count, int first, int n, bool closed);
  /** A closed contour without sharp turns: its two edges as a ring. */
  void AddRing(int count);
  void AddJoin(Point at, Point dirIn, Point dirOut);
  void AddCap(Point at, Point dir);
  void AddDot(Point at);
  /** Points from `from` around `centre` by the signed angle (radians) to the piece. */
  void AppendArc(Point centre, Point from, double angle);
  /** The collected piece (and hole, for a ring), turned to the common winding, into the output. */
  void EmitPiece();

  StrokeStyle mStyle;
  float mHalfWidth = 0.5f;
  double mArcStep = 0.1; // radians per arc segment
  std::vector<Point> mPiece;
  std::vector<Point> mHole;   // a ring's inner edge, or the right edge of a strip being built
  std::vector<Joint> mJoints; // per vertex of the contour being stroked
  PolylineSet* mOut = nullptr;
};

#pragma once
// Stroker: the outline of a line of some width drawn along polylines, with joins and caps.
//
// The stroke is built as pieces that touch but do not cross: one quadrilateral per segment, one
// wedge per join on its outer side, one cap per open end. Two segments meeting at a turn share
// the line from the vertex to where their inner edges cross, so they do not overlap either. All
// pieces wind the same way, so filling them together with the non-zero rule gives their union,
// and the accumulation of the rasteriser antialiases the seams between them exactly. Only where
// a segment is too short for that shared line do two pieces overlap, slightly brightening the
// pixels along their overlap's edge.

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
  /** Where two segments meeting at a turn divide their inner side. */
  struct InnerCut
  {
    bool active = false;
    bool innerLeft = false; // the path turns left: the inner side is left of it
    Point inner;            // where the inner edges cross
  };

  void StrokeContour(const Point* p, int count, bool closed);
  InnerCut CutAt(Point at, Point prev, Point next) const;
  void AddSegment(Point a, Point b, bool extendStart, bool extendEnd, const InnerCut& startCut,
                  const InnerCut& endCut);
  void AddJoin(Point at, Point dirIn, Point dirOut);
  void AddCap(Point at, Point dir);
  void AddDot(Point at);
  /** Points from `from` around `centre` by the signed angle (radians) to the piece. */
  void AppendArc(Point centre, Point from, double angle);
  /** The collected piece, turned to the common winding, into the output. */
  void EmitPiece();

  StrokeStyle mStyle;
  float mHalfWidth = 0.5f;
  double mArcStep = 0.1; // radians per arc segment
  std::vector<Point> mPiece;
  std::vector<InnerCut> mCuts; // per vertex of the contour being stroked
  PolylineSet* mOut = nullptr;
};

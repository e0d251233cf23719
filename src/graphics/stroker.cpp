#include "graphics/stroker.h"

#include "graphics/stable_math.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The unit vector along d; d must not be zero. */
Point Unit(Point d)
{
  return d * (1.0f / Length(d));
}

/** The left-hand normal of a direction on a y-down screen, scaled. */
Point Normal(Point unit, float scale)
{
  return {-unit.y * scale, unit.x * scale};
}

/** Twice the signed area of a polygon. */
float SignedArea2(const std::vector<Point>& poly)
{
  float sum = 0.0f;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    sum += Cross(poly[j], poly[i]);
  return sum;
}
} // namespace

void Stroker::Stroke(const PolylineSet& lines, const StrokeStyle& style, float tolerance,
                     PolylineSet& out)
{
  out.Clear();
  if (!(style.width > 0.0f) || !std::isfinite(style.width)) return;
  mStyle = style;
  mHalfWidth = 0.5f * style.width;
  mOut = &out;
  // A chord of angle a deviates from its circle by r (1 - cos(a / 2)), about r a^2 / 8.
  const double tol = std::max(1e-4, double(tolerance));
  mArcStep = std::clamp(std::sqrt(8.0 * tol / mHalfWidth), kPi / 128.0, kPi / 4.0);
  const std::vector<Point>& pts = lines.Points();
  for (const PolylineSet::Contour& c : lines.Contours())
    StrokeContour(pts.data() + c.first, static_cast<int>(c.count), c.closed);
  mOut = nullptr;
}

void Stroker::StrokeContour(const Point* p, int count, bool closed)
{
  if (count == 1)
  {
    AddDot(p[0]);
    return;
  }
  if (count == 2) closed = false; // there and back: an open line
  const int segments = closed ? count : count - 1;
  mCuts.assign(count, InnerCut{});
  for (int i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i)
    mCuts[i] = CutAt(p[i], p[(i + count - 1) % count], p[(i + 1) % count]);
  for (int i = 0; i < segments; ++i)
  {
    const int j = (i + 1) % count;
    AddSegment(p[i], p[j], !closed && i == 0, !closed && i == segments - 1, mCuts[i], mCuts[j]);
  }
  for (int i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i)
  {
    const Point prev = p[(i + count - 1) % count];
    const Point next = p[(i + 1) % count];
    AddJoin(p[i], Unit(p[i] - prev), Unit(next - p[i]));
  }
  if (!closed)
  {
    AddCap(p[0], Unit(p[0] - p[1]));
    AddCap(p[count - 1], Unit(p[count - 1] - p[count - 2]));
  }
}

Stroker::InnerCut Stroker::CutAt(Point at, Point prev, Point next) const
{
  const Point in = at - prev;
  const Point out = next - at;
  const Point dirIn = Unit(in);
  const Point dirOut = Unit(out);
  const float cross = Cross(dirIn, dirOut);
  const float dot = Dot(dirIn, dirOut);
  if (std::fabs(cross) < 1e-6f || 1.0f + dot < 1e-6f) return {};
  // The inner edges cross hw tan(turn / 2) before and after the vertex; the segments must be
  // long enough for that, with room for the cut at their other end.
  const float reach = mHalfWidth * std::fabs(cross) / (1.0f + dot);
  if (!(reach <= 0.5f * std::min(Length(in), Length(out)))) return {};
  const float inner = cross > 0.0f ? 1.0f : -1.0f;
  const Point bisector = Normal(dirIn, inner) + Normal(dirOut, inner);
  return {true, cross > 0.0f, at + bisector * (mHalfWidth / (1.0f + dot))};
}

void Stroker::AddSegment(Point a, Point b, bool extendStart, bool extendEnd,
                         const InnerCut& startCut, const InnerCut& endCut)
{
  const Point d = Unit(b - a);
  if (mStyle.cap == LineCap::Square)
  {
    // A square cap is the segment lengthened by half the width.
    if (extendStart) a = a - d * mHalfWidth;
    if (extendEnd) b = b + d * mHalfWidth;
  }
  const Point n = Normal(d, mHalfWidth);
  Point leftStart = a + n;
  Point rightStart = a - n;
  Point leftEnd = b + n;
  Point rightEnd = b - n;
  // At a cut the inner corner moves to the crossing and the end runs through the vertex.
  if (startCut.active) (startCut.innerLeft ? leftStart : rightStart) = startCut.inner;
  if (endCut.active) (endCut.innerLeft ? leftEnd : rightEnd) = endCut.inner;
  mPiece = {leftStart, leftEnd};
  if (endCut.active) mPiece.push_back(b);
  mPiece.push_back(rightEnd);
  mPiece.push_back(rightStart);
  if (startCut.active) mPiece.push_back(a);
  EmitPiece();
}

void Stroker::AddJoin(Point at, Point dirIn, Point dirOut)
{
  const float cross = Cross(dirIn, dirOut);
  const float dot = Dot(dirIn, dirOut);
  if (std::fabs(cross) < 1e-6f && dot > 0.0f) return; // straight on
  // The outer side is left of the path when it turns right, right when it turns left.
  const float side = cross > 0.0f ? -1.0f : 1.0f;
  const Point a = at + Normal(dirIn, side * mHalfWidth);
  const Point b = at + Normal(dirOut, side * mHalfWidth);
  mPiece = {at, a};
  switch (mStyle.join)
  {
  case LineJoin::Miter:
    // Miter length over width is 1 / cos(turn / 2), and cos^2(turn / 2) = (1 + dot) / 2.
    if ((1.0f + dot) * 0.5f * mStyle.miterLimit * mStyle.miterLimit >= 1.0f && 1.0f + dot > 0.0f)
    {
      const Point bisector = Normal(dirIn, side) + Normal(dirOut, side);
      mPiece.push_back(at + bisector * (mHalfWidth / (1.0f + dot)));
    }
    break;
  case LineJoin::Round:
    AppendArc(at, a, StableAtan2(cross, dot)); // the turn of the path itself
    break;
  case LineJoin::Bevel:
    break;
  }
  mPiece.push_back(b);
  EmitPiece();
}

void Stroker::AddCap(Point at, Point dir)
{
  if (mStyle.cap != LineCap::Round) return; // butt: nothing; square: in the segment
  const Point start = at + Normal(dir, -mHalfWidth);
  mPiece = {at, start};
  AppendArc(at, start, kPi);
  mPiece.push_back(at + Normal(dir, mHalfWidth));
  EmitPiece();
}

void Stroker::AddDot(Point at)
{
  // A contour of one point shows only through its caps.
  const float h = mHalfWidth;
  if (mStyle.cap == LineCap::Square)
    mPiece = {
        {at.x - h, at.y - h}, {at.x + h, at.y - h}, {at.x + h, at.y + h}, {at.x - h, at.y + h}};
  else if (mStyle.cap == LineCap::Round)
  {
    mPiece = {{at.x + h, at.y}};
    AppendArc(at, {at.x + h, at.y}, 2.0 * kPi);
  }
  else
    return;
  EmitPiece();
}

void Stroker::AppendArc(Point centre, Point from, double angle)
{
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(angle) / mArcStep)));
  const SinCos rot = StableSinCos(angle / steps);
  double vx = from.x - centre.x;
  double vy = from.y - centre.y;
  for (int i = 1; i < steps; ++i)
  {
    const double nx = vx * rot.cos - vy * rot.sin;
    vy = vx * rot.sin + vy * rot.cos;
    vx = nx;
    mPiece.push_back({centre.x + float(vx), centre.y + float(vy)});
  }
}

void Stroker::EmitPiece()
{
  if (mPiece.size() < 3) return;
  const float area = SignedArea2(mPiece);
  if (area == 0.0f || !std::isfinite(area)) return;
  if (area < 0.0f) std::reverse(mPiece.begin(), mPiece.end());
  mOut->BeginContour(mPiece.front());
  for (std::size_t i = 1; i < mPiece.size(); ++i)
    mOut->Add(mPiece[i]);
  mOut->EndContour(true);
}

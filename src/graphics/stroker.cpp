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
  mJoints.assign(count, Joint{});
  for (int i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i)
    mJoints[i] = JointAt(p[i], p[(i + count - 1) % count], p[(i + 1) % count]);
  // Strips run from one sharp turn (or open end) to the next.
  int first = 0;
  if (closed)
  {
    while (first < count && mJoints[first].smooth)
      ++first;
    if (first == count)
    {
      AddRing(count);
      return;
    }
  }
  for (int s = 0; s < segments;)
  {
    int e = s + 1;
    while (e < segments && mJoints[(first + e) % count].smooth)
      ++e;
    AddStrip(p, count, first + s, e - s, closed);
    s = e;
  }
  for (int i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i)
    if (!mJoints[i].smooth) AddJoin(p[i], mJoints[i].dirIn, mJoints[i].dirOut);
  if (!closed)
  {
    AddCap(p[0], Unit(p[0] - p[1]));
    AddCap(p[count - 1], Unit(p[count - 1] - p[count - 2]));
  }
}

Stroker::Joint Stroker::JointAt(Point at, Point prev, Point next) const
{
  // Turns below 10 degrees are mitred whatever the join: a round or bevelled corner would differ
  // by less than 1 % of the half width.
  constexpr float kSmoothTurnCos = 0.985f;
  Joint j;
  const Point in = at - prev;
  const Point out = next - at;
  j.dirIn = Unit(in);
  j.dirOut = Unit(out);
  const float cross = Cross(j.dirIn, j.dirOut);
  const float dot = Dot(j.dirIn, j.dirOut);
  const bool straight = std::fabs(cross) < 1e-6f && dot > 0.0f;
  const Point bisector = Normal(j.dirIn, 1.0f) + Normal(j.dirOut, 1.0f);
  const float toCrossing = mHalfWidth / (1.0f + dot);
  if (!straight && 1.0f + dot > 1e-6f)
  {
    // The inner edges cross hw tan(turn / 2) before and after the vertex; the segments must be
    // long enough for that, with room for the cut at their other end.
    const float reach = mHalfWidth * std::fabs(cross) / (1.0f + dot);
    j.cut = reach <= 0.5f * std::min(Length(in), Length(out));
    j.innerLeft = cross > 0.0f;
    j.inner = at + bisector * (j.innerLeft ? toCrossing : -toCrossing);
  }
  j.smooth = straight || (j.cut && dot >= kSmoothTurnCos);
  if (j.smooth)
  {
    j.left = at + bisector * toCrossing;
    j.right = at - bisector * toCrossing;
  }
  return j;
}

void Stroker::AddStrip(const Point* p, int count, int first, int n, bool closed)
{
  const int a = first % count;
  const int b = (first + n) % count;
  const bool openStart = !closed && a == 0;
  const bool openEnd = !closed && b == count - 1;
  const Point d0 = Unit(p[(a + 1) % count] - p[a]);
  const Point d1 = Unit(p[b] - p[(b + count - 1) % count]);
  // A square cap is the strip lengthened by half the width.
  const bool square = mStyle.cap == LineCap::Square;
  const Point start = openStart && square ? p[a] - d0 * mHalfWidth : p[a];
  const Point end = openEnd && square ? p[b] + d1 * mHalfWidth : p[b];
  Point leftStart = start + Normal(d0, mHalfWidth);
  Point rightStart = start - Normal(d0, mHalfWidth);
  Point leftEnd = end + Normal(d1, mHalfWidth);
  Point rightEnd = end - Normal(d1, mHalfWidth);
  // At a cut the inner corner moves to the crossing and the end runs through the vertex.
  const Joint& js = mJoints[a];
  const Joint& je = mJoints[b];
  const bool startCut = !openStart && js.cut;
  const bool endCut = !openEnd && je.cut;
  if (startCut) (js.innerLeft ? leftStart : rightStart) = js.inner;
  if (endCut) (je.innerLeft ? leftEnd : rightEnd) = je.inner;
  mPiece = {leftStart};
  mHole = {rightStart};
  for (int k = 1; k < n; ++k)
  {
    mPiece.push_back(mJoints[(a + k) % count].left);
    mHole.push_back(mJoints[(a + k) % count].right);
  }
  mPiece.push_back(leftEnd);
  if (endCut) mPiece.push_back(p[b]);
  mPiece.push_back(rightEnd);
  mPiece.insert(mPiece.end(), mHole.rbegin(), mHole.rend());
  if (startCut) mPiece.push_back(p[a]);
  mHole.clear(); // it was the right edge, now part of the piece
  EmitPiece();
}

void Stroker::AddRing(int count)
{
  mPiece.clear();
  mHole.clear();
  for (int i = 0; i < count; ++i)
  {
    mPiece.push_back(mJoints[i].left);
    mHole.push_back(mJoints[count - 1 - i].right); // the other way round
  }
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
  const float area = SignedArea2(mPiece) + (mHole.size() < 3 ? 0.0f : SignedArea2(mHole));
  if (area == 0.0f || !std::isfinite(area)) return;
  for (std::vector<Point>* contour : {&mPiece, &mHole})
  {
    if (contour->size() < 3) continue;
    if (area < 0.0f) std::reverse(contour->begin(), contour->end());
    mOut->BeginContour(contour->front());
    for (std::size_t i = 1; i < contour->size(); ++i)
      mOut->Add((*contour)[i]);
    mOut->EndContour(true);
  }
  mHole.clear();
}

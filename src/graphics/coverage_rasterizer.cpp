#include "graphics/coverage_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A coordinate rounded down and held inside [lo, hi] (NaN at lo), safe to convert to int. */
int HeldFloor(float v, int lo, int hi)
{
  const float f = std::floor(v);
  return !(f > float(lo)) ? lo : !(f < float(hi)) ? hi : static_cast<int>(f);
}

/** As HeldFloor, rounded up. */
int HeldCeil(float v, int lo, int hi)
{
  const float f = std::ceil(v);
  return !(f > float(lo)) ? lo : !(f < float(hi)) ? hi : static_cast<int>(f);
}

/** v held inside [lo, hi], NaN at lo. */
float Held(float v, float lo, float hi)
{
  return v >= lo ? (v <= hi ? v : hi) : lo;
}

/** Coverage of a winding-weighted area sum: any winding counts as inside. */
uint8_t NonZeroCoverage(float accumulated)
{
  const float c = std::min(std::fabs(accumulated), 1.0f);
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

/** Coverage of a winding-weighted area sum: odd windings inside, even ones outside. */
uint8_t EvenOddCoverage(float accumulated)
{
  float c = std::fmod(std::fabs(accumulated), 2.0f);
  if (c > 1.0f) c = 2.0f - c;
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}
} // namespace

void CoverageRasterizer::Fill(const PolylineSet& lines, FillRule rule, const PixelRect& clip,
                              CoverageSink& sink)
{
  if (lines.Empty() || clip.Empty()) return;
  const Point lo = lines.Min();
  const Point hi = lines.Max();
  const int x0 = HeldFloor(lo.x, clip.x0, clip.x1);
  const int x1 = HeldCeil(hi.x, clip.x0, clip.x1);
  const int y0 = HeldFloor(lo.y, clip.y0, clip.y1);
  const int y1 = HeldCeil(hi.y, clip.y0, clip.y1);
  if (x1 <= x0 || y1 <= y0) return;
  mWidth = x1 - x0;
  mHeight = y1 - y0;
  mStride = mWidth + 2;
  const std::size_t cells = std::size_t(mStride) * std::size_t(mHeight);
  if (mCells.size() < cells) mCells.resize(cells, 0.0f);
  if (mRow.size() < std::size_t(mWidth)) mRow.resize(mWidth);
  mTouchedFrom.assign(mHeight, mStride);
  mTouchedTo.assign(mHeight, -1);

  const Point origin{float(x0), float(y0)};
  const std::vector<Point>& pts = lines.Points();
  for (const PolylineSet::Contour& c : lines.Contours())
  {
    if (c.count < 2) continue;
    const Point* p = pts.data() + c.first;
    for (uint32_t i = 0; i + 1 < c.count; ++i)
      AddEdge(p[i] - origin, p[i + 1] - origin);
    AddEdge(p[c.count - 1] - origin, p[0] - origin);
  }

  for (int y = 0; y < mHeight; ++y)
  {
    // Cells outside the row's touched range are zero: the sum is zero before it and constant
    // after it (not zero only where the shape runs past the right edge).
    const int from = mTouchedFrom[y];
    const int to = std::min(mTouchedTo[y], mWidth);
    if (from > to) continue;
    float* cell = mCells.data() + std::size_t(y) * mStride;
    float sum = 0.0f;
    for (int x = from; x < to; ++x)
    {
      sum += cell[x];
      cell[x] = sum;
    }
    // The coverage in one loop the compiler vectorises.
    uint8_t* row = mRow.data();
    if (rule == FillRule::EvenOdd)
      for (int x = from; x < to; ++x)
        row[x] = EvenOddCoverage(cell[x]);
    else
      for (int x = from; x < to; ++x)
        row[x] = NonZeroCoverage(cell[x]);
    const uint8_t tail = rule == FillRule::EvenOdd ? EvenOddCoverage(sum) : NonZeroCoverage(sum);
    std::fill(cell + from, cell + mStride, 0.0f);
    int first = from;
    while (first < to && row[first] == 0)
      ++first;
    int last = to - 1;
    if (tail != 0)
    {
      std::fill(row + to, row + mWidth, tail);
      last = mWidth - 1;
    }
    while (last >= first && row[last] == 0)
      --last;
    if (last >= first) sink.CoverageRow(y0 + y, x0 + first, last - first + 1, row + first);
  }
}

void CoverageRasterizer::AddEdge(Point a, Point b)
{
  if (a.y == b.y || !std::isfinite(a.y) || !std::isfinite(b.y) || !std::isfinite(a.x) ||
      !std::isfinite(b.x))
    return;
  const float w = float(mWidth);
  if (a.x <= 0.0f && b.x <= 0.0f)
  {
    // Left of every cell: the edge counts in full for the whole row, as a vertical at x = 0.
    AccumulateEdge({0.0f, a.y}, {0.0f, b.y});
    return;
  }
  if (a.x >= w && b.x >= w) return; // right of every cell: covers none of them
  if (a.x < 0.0f || b.x < 0.0f)
  {
    const Point m{0.0f, a.y + (b.y - a.y) * ((0.0f - a.x) / (b.x - a.x))};
    AddEdge(a, m);
    AddEdge(m, b);
    return;
  }
  if (a.x > w || b.x > w)
  {
    const Point m{w, a.y + (b.y - a.y) * ((w - a.x) / (b.x - a.x))};
    AddEdge(a, m);
    AddEdge(m, b);
    return;
  }
  AccumulateEdge(a, b);
}

void CoverageRasterizer::AccumulateEdge(Point a, Point b)
{
  float dir = 1.0f;
  if (a.y > b.y)
  {
    std::swap(a, b);
    dir = -1.0f;
  }
  const float h = float(mHeight);
  if (b.y <= 0.0f || a.y >= h || a.y == b.y) return;
  const float w = float(mWidth);
  const float dxdy = (b.x - a.x) / (b.y - a.y);
  const float yStart = std::max(a.y, 0.0f);
  const float yEnd = std::min(b.y, h);
  float x = a.x + (yStart - a.y) * dxdy;
  const int rowEnd = HeldCeil(yEnd, 0, mHeight);
  for (int y = HeldFloor(yStart, 0, mHeight); y < rowEnd; ++y)
  {
    float* line = mCells.data() + std::size_t(y) * mStride;
    const float dy = std::min(float(y + 1), yEnd) - std::max(float(y), yStart);
    const float xNext = x + dxdy * dy;
    const float d = dy * dir;
    const float xa = Held(std::min(x, xNext), 0.0f, w);
    const float xb = Held(std::max(x, xNext), 0.0f, w);
    const float xaFloor = std::floor(xa);
    const int ia = static_cast<int>(xaFloor);
    const float xbCeil = std::ceil(xb);
    const int ib = static_cast<int>(xbCeil);
    mTouchedFrom[y] = std::min(mTouchedFrom[y], ia);
    mTouchedTo[y] = std::max(mTouchedTo[y], std::max(ia + 1, ib) + 1);
    if (ib <= ia + 1)
    {
      // Within one cell: the part right of the edge's mean x is covered.
      const float mid = 0.5f * (xa + xb) - xaFloor;
      line[ia] += d - d * mid;
      line[ia + 1] += d * mid;
    }
    else
    {
      // Across several cells: a ramp of trapezoids, the first and last cells triangles.
      const float s = 1.0f / (xb - xa);
      const float fa = xa - xaFloor;
      const float a0 = 0.5f * s * (1.0f - fa) * (1.0f - fa);
      const float fb = xb - xbCeil + 1.0f;
      const float am = 0.5f * s * fb * fb;
      line[ia] += d * a0;
      if (ib == ia + 2)
        line[ia + 1] += d * (1.0f - a0 - am);
      else
      {
        const float a1 = s * (1.5f - fa);
        line[ia + 1] += d * (a1 - a0);
        for (int i = ia + 2; i < ib - 1; ++i)
          line[i] += d * s;
        const float a2 = a1 + float(ib - ia - 3) * s;
        line[ib - 1] += d * (1.0f - a2 - am);
      }
      line[ib] += d * am;
    }
    x = xNext;
  }
}

#pragma once
// CoverageRasterizer: the exact area of every pixel covered by a set of polygons, by signed-area
// accumulation. Each edge adds, to the cells of the rows it crosses, the area it encloses towards
// the right; a running sum along a row then gives every pixel's winding-weighted coverage. The
// work is proportional to the edges' length plus the covered rectangle, and antialiasing is
// area-correct for every edge slope.
//
// Thread contract: one object per thread; it keeps its cell buffer between calls.

#include "graphics/pixel_rect.h"
#include "graphics/polyline_set.h"

#include <cstdint>
#include <vector>

enum class FillRule
{
  NonZero,
  EvenOdd,
};

/** Receives a rasterised shape row by row. */
class CoverageSink
{
public:
  /** coverage[i] (0..255) of pixels (x + i, y), i < count; zeros may appear inside a run. */
  virtual void CoverageRow(int y, int x, int count, const uint8_t* coverage) = 0;

protected:
  ~CoverageSink() = default;
};

class CoverageRasterizer
{
public:
  /** Every contour of lines, closed by a straight edge where it is open, filled by rule inside
      clip; rows with coverage go to sink top to bottom. */
  void Fill(const PolylineSet& lines, FillRule rule, const PixelRect& clip, CoverageSink& sink);

private:
  /** An edge in cell coordinates, cut at the left and right ends of the cell rows. */
  void AddEdge(Point a, Point b);
  /** An edge within 0 <= x <= width, accumulated into the rows it crosses. */
  void AccumulateEdge(Point a, Point b);

  std::vector<float> mCells; // (width + 2) per row, zero outside a Fill
  std::vector<uint8_t> mRow;
  std::vector<int> mTouchedFrom; // per row: the first cell an edge touched
  std::vector<int> mTouchedTo;   // per row: one past the last
  int mWidth = 0;
  int mHeight = 0;
  int mStride = 0;
};

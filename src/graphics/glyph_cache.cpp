#include "graphics/glyph_cache.h"

#include "graphics/canvas.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Writes the rasterised glyph into its mask. */
class MaskSink final : public CoverageSink
{
public:
  explicit MaskSink(GlyphMask& mask) : mMask(mask) {}
  void CoverageRow(int y, int x, int count, const uint8_t* coverage) override
  {
    std::copy(coverage, coverage + count,
              mMask.coverage.begin() + (std::size_t(y) * mMask.width + x));
  }

private:
  GlyphMask& mMask;
};
} // namespace

GlyphCache& GlyphCache::Instance()
{
  // Never destroyed: a window may still draw text while static objects go away.
  static GlyphCache* cache = new GlyphCache;
  return *cache;
}

const GlyphMask& GlyphCache::Get(const Font& font, int glyph, float scale, int phase)
{
  const std::lock_guard<std::mutex> hold(mLock);
  std::unique_ptr<GlyphMask>& mask = mMasks[{font.Id(), glyph, scale, phase}];
  if (mask) return *mask;
  mask = std::make_unique<GlyphMask>();
  mOutline.Clear();
  font.AppendOutline(glyph, mOutline);
  // Font units are y up; the mask is y down with the pen at (phase / kPhases, 0).
  const Transform toPixels{scale, 0, 0, -scale, float(phase) / kPhases, 0};
  mLines.Flatten(mOutline, toPixels, Canvas::kTolerance);
  if (mLines.Empty() || !mLines.AllFinite()) return *mask;
  const PixelRect box{
      static_cast<int>(std::floor(mLines.Min().x)), static_cast<int>(std::floor(mLines.Min().y)),
      static_cast<int>(std::ceil(mLines.Max().x)), static_cast<int>(std::ceil(mLines.Max().y))};
  mask->left = box.x0;
  mask->top = box.y0;
  mask->width = box.Width();
  mask->height = box.Height();
  mask->coverage.assign(std::size_t(mask->width) * mask->height, 0);
  // Rasterised in mask coordinates, the box moved to the origin.
  const Transform shifted = Transform::Translation(-float(box.x0), -float(box.y0)) * toPixels;
  mLines.Flatten(mOutline, shifted, Canvas::kTolerance);
  MaskSink sink(*mask);
  mRasterizer.Fill(mLines, FillRule::NonZero, {0, 0, box.Width(), box.Height()}, sink);
  return *mask;
}

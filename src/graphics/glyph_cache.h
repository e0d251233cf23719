#pragma once
// GlyphCache: glyphs rasterised to coverage masks, once per font, glyph, pixel scale and
// quarter-pixel horizontal phase, and kept for the life of the process. The editor draws a few
// sizes at one or two zoom factors, so the cache stays small.
//
// Thread contract: any thread (one lock); masks stay valid until the process ends.

#include "graphics/coverage_rasterizer.h"
#include "graphics/font.h"
#include "graphics/polyline_set.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

/** A glyph's coverage; (left, top) is its top-left pixel relative to the pen on the baseline. */
struct GlyphMask
{
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage; // width x height
};

class GlyphCache
{
public:
  /** Pen positions are kept to this fraction of a pixel. */
  static constexpr int kPhases = 4;

  /** The process's cache, made on first use. */
  static GlyphCache& Instance();

  /** The glyph at scale pixels per font unit, the pen phase / kPhases pixels right of a pixel
      edge. */
  const GlyphMask& Get(const Font& font, int glyph, float scale, int phase);

private:
  std::mutex mLock;
  std::map<std::tuple<uint64_t, int, float, int>, std::unique_ptr<GlyphMask>> mMasks;
  CoverageRasterizer mRasterizer;
  PolylineSet mLines;
  Path mOutline;
};

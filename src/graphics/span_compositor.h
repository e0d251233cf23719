#pragma once
// SpanCompositor: puts a rasterised shape into a pixel buffer, each pixel's paint weighted by
// its coverage and the drawing's opacity, combined by the drawing's blend.

#include "graphics/coverage_rasterizer.h"
#include "graphics/iblend.h"
#include "graphics/paint.h"
#include "graphics/pixel_buffer.h"

#include <cstdint>
#include <vector>

class SpanCompositor final : public CoverageSink
{
public:
  /** Rows must lie inside target. */
  SpanCompositor(PixelBuffer& target, const PaintShader& shader, const IBlend& blend);

  void CoverageRow(int y, int x, int count, const uint8_t* coverage) override;

private:
  PixelBuffer& mTarget;
  const PaintShader& mShader;
  EBlend mMethod;
  uint32_t mWeight; // opacity 0..255
  std::vector<uint32_t> mSource;
};

/** An opacity 0..1 as 0..255 (NaN as 0). */
uint32_t OpacityByte(float weight);

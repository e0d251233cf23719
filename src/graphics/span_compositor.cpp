#include "graphics/span_compositor.h"

#include "graphics/pixel_format.h"

#include <algorithm>
#include <cmath>

uint32_t OpacityByte(float weight)
{
  if (!(weight > 0.0f)) return 0;
  if (weight >= 1.0f) return 255;
  return static_cast<uint32_t>(weight * 255.0f + 0.5f);
}

SpanCompositor::SpanCompositor(PixelBuffer& target, const PaintShader& shader, const IBlend& blend)
    : mTarget(target), mShader(shader), mMethod(blend.method), mWeight(OpacityByte(blend.weight))
{
}

void SpanCompositor::CoverageRow(int y, int x, int count, const uint8_t* coverage)
{
  if (mWeight == 0) return;
  uint32_t* dst = mTarget.Row(y) + x;
  if (mShader.IsSolid())
  {
    const uint32_t src = mShader.SolidPixel();
    if (mMethod == EBlend::SrcOver && mWeight == 255)
    {
      // Fully covered pixels, most of a filled shape, need one multiply (none when opaque).
      const uint32_t inverse = 255 - pixel::Alpha(src);
      for (int i = 0; i < count; ++i)
      {
        const uint32_t cov = coverage[i];
        if (cov == 255)
          dst[i] = inverse == 0 ? src : src + pixel::Scale(dst[i], inverse);
        else if (cov != 0)
          dst[i] = pixel::SourceOver(pixel::Scale(src, cov), dst[i]);
      }
      return;
    }
    for (int i = 0; i < count; ++i)
    {
      const uint32_t cov = coverage[i];
      if (cov == 0) continue;
      const uint32_t s = pixel::Scale(src, mWeight == 255 ? cov : pixel::Div255(cov * mWeight));
      dst[i] = mMethod == EBlend::Add ? pixel::Add(s, dst[i]) : pixel::SourceOver(s, dst[i]);
    }
    return;
  }
  if (mSource.size() < std::size_t(count)) mSource.resize(count);
  // Only the covered runs are shaded: a stroked outline covers little of its rows.
  for (int i = 0; i < count;)
  {
    while (i < count && coverage[i] == 0)
      ++i;
    int end = i;
    while (end < count && coverage[end] != 0)
      ++end;
    if (end > i)
    {
      mShader.ShadeRow(x + i, y, end - i, mSource.data());
      BlendRow(dst + i, mSource.data(), coverage + i, end - i, mMethod, mWeight);
    }
    i = end;
  }
}

void SpanCompositor::BlendRow(uint32_t* dst, const uint32_t* src, const uint8_t* coverage,
                              int count, EBlend method, uint32_t weight)
{
  for (int i = 0; i < count; ++i)
  {
    const uint32_t cov = coverage ? coverage[i] : 255u;
    const uint32_t f = weight == 255 ? cov : pixel::Div255(cov * weight);
    if (f == 0) continue;
    const uint32_t s = f == 255 ? src[i] : pixel::Scale(src[i], f);
    if (method == EBlend::Add)
      dst[i] = pixel::Add(s, dst[i]);
    else
      dst[i] = pixel::Alpha(s) == 255 ? s : pixel::SourceOver(s, dst[i]);
  }
}

#include "graphics/span_compositor.h"

#include "graphics/row_blender.h"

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
    BlendSolidRow(dst, mShader.SolidPixel(), coverage, count, mMethod, mWeight);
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

#include "graphics/image_resampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** The source pixels and weights that make one destination pixel along one axis. */
struct Taps
{
  int first = 0;
  std::vector<float> weights;
};

/** Taps for every destination position: the area a destination pixel covers in the source
    (at least one source pixel wide, so that enlarging interpolates), tent-weighted at 1 and
    box-weighted beyond. */
std::vector<Taps> AxisTaps(int srcSize, int dstSize)
{
  std::vector<Taps> taps(dstSize);
  const double scale = double(srcSize) / double(dstSize); // source pixels per destination pixel
  const double radius = std::max(1.0, scale) * 0.5;
  for (int i = 0; i < dstSize; ++i)
  {
    const double centre = (i + 0.5) * scale;
    const double lo = centre - radius;
    const double hi = centre + radius;
    Taps& t = taps[i];
    if (scale <= 1.0)
    {
      // Enlarging: bilinear between the two source centres around this one.
      const double pos = centre - 0.5;
      const int x0 = static_cast<int>(std::floor(pos));
      const float f = static_cast<float>(pos - x0);
      t.first = x0;
      t.weights = {1.0f - f, f};
    }
    else
    {
      // Shrinking: each source pixel weighted by how much of it the destination pixel covers.
      const int x0 = static_cast<int>(std::floor(lo));
      const int x1 = static_cast<int>(std::ceil(hi));
      t.first = x0;
      for (int x = x0; x < x1; ++x)
        t.weights.push_back(static_cast<float>(std::min(hi, x + 1.0) - std::max(lo, double(x))));
    }
    float sum = 0.0f;
    for (const float w : t.weights)
      sum += w;
    for (float& w : t.weights)
      w /= sum;
  }
  return taps;
}

/** One axis of resampling on rows of four float channels; `along` picks the axis. */
void ResampleAxis(const std::vector<float>& in, int inW, int inH, std::vector<float>& out, int outW,
                  int outH, bool horizontal)
{
  const std::vector<Taps> taps = horizontal ? AxisTaps(inW, outW) : AxisTaps(inH, outH);
  out.assign(std::size_t(outW) * outH * 4, 0.0f);
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x)
    {
      const Taps& t = taps[horizontal ? x : y];
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k)
      {
        const int s = t.first + static_cast<int>(k);
        const int sx = horizontal ? std::clamp(s, 0, inW - 1) : x;
        const int sy = horizontal ? y : std::clamp(s, 0, inH - 1);
        const float* p = &in[(std::size_t(sy) * inW + sx) * 4];
        for (int c = 0; c < 4; ++c)
          acc[c] += p[c] * t.weights[k];
      }
      std::copy(acc, acc + 4, &out[(std::size_t(y) * outW + x) * 4]);
    }
}
} // namespace

PixelBuffer ResampleImage(const PixelBuffer& src, int width, int height)
{
  width = std::max(1, width);
  height = std::max(1, height);
  PixelBuffer out(width, height);
  if (src.Width() == 0 || src.Height() == 0) return out;
  const int sw = src.Width();
  const int sh = src.Height();
  std::vector<float> in(std::size_t(sw) * sh * 4);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      for (int c = 0; c < 4; ++c)
        in[(std::size_t(y) * sw + x) * 4 + c] = float((src.At(x, y) >> (8 * c)) & 0xFF);
  std::vector<float> mid;
  std::vector<float> fin;
  ResampleAxis(in, sw, sh, mid, width, sh, true);
  ResampleAxis(mid, width, sh, fin, width, height, false);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      const float* p = &fin[(std::size_t(y) * width + x) * 4];
      uint32_t word = 0;
      for (int c = 0; c < 4; ++c)
        word |= uint32_t(std::clamp(p[c] + 0.5f, 0.0f, 255.0f)) << (8 * c);
      out.Row(y)[x] = word;
    }
  return out;
}

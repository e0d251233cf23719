#include "graphics/image.h"

#include "graphics/pixel_format.h"
#include "graphics/unique_id.h"

#include <algorithm>
#include <climits>

// stb_image decodes PNG only here; no other format is compiled in.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace
{
/** The next mipmap level: each pixel the rounded mean of up to 2 x 2 source pixels. */
PixelBuffer HalfSize(const PixelBuffer& src)
{
  const int w = std::max(1, src.Width() / 2);
  const int h = std::max(1, src.Height() / 2);
  PixelBuffer out(w, h);
  for (int y = 0; y < h; ++y)
  {
    const int sy0 = std::min(2 * y, src.Height() - 1);
    const int sy1 = std::min(2 * y + 1, src.Height() - 1);
    for (int x = 0; x < w; ++x)
    {
      const int sx0 = std::min(2 * x, src.Width() - 1);
      const int sx1 = std::min(2 * x + 1, src.Width() - 1);
      const uint32_t p[4] = {src.At(sx0, sy0), src.At(sx1, sy0), src.At(sx0, sy1),
                             src.At(sx1, sy1)};
      uint32_t sum[4] = {2, 2, 2, 2};
      for (const uint32_t q : p)
        for (int c = 0; c < 4; ++c)
          sum[c] += (q >> (8 * c)) & 0xFF;
      out.Row(y)[x] = pixel::Pack(sum[3] / 4, sum[2] / 4, sum[1] / 4, sum[0] / 4);
    }
  }
  return out;
}
} // namespace

Image::Image() : mId(NextUniqueId()) {}

Image::Image(PixelBuffer pixels)
    : mPixels(std::move(pixels)), mId(NextUniqueId()), mOpaque(mPixels.IsOpaque())
{
}

std::optional<Image> Image::FromPng(std::span<const uint8_t> bytes)
{
  if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) return std::nullopt;
  int w = 0;
  int h = 0;
  int channels = 0;
  stbi_uc* rgba =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!rgba) return std::nullopt;
  PixelBuffer pixels(w, h);
  for (int y = 0; y < h; ++y)
  {
    const stbi_uc* in = rgba + std::size_t(y) * std::size_t(w) * 4;
    uint32_t* out = pixels.Row(y);
    for (int x = 0; x < w; ++x, in += 4)
      out[x] = pixel::FromColor({in[3], in[0], in[1], in[2]});
  }
  stbi_image_free(rgba);
  return Image(std::move(pixels));
}

const PixelBuffer& Image::MipLevel(int level) const
{
  if (level <= 0) return mPixels;
  while (int(mMips.size()) < level)
  {
    const PixelBuffer& prev = mMips.empty() ? mPixels : mMips.back();
    const bool smallest = prev.Width() <= 1 && prev.Height() <= 1;
    if (smallest || prev.Width() == 0 || prev.Height() == 0) return prev;
    mMips.push_back(HalfSize(prev));
  }
  return mMips[level - 1];
}

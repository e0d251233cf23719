#include "graphics/pixel_buffer.h"

#include "graphics/pixel_format.h"

#include <algorithm>

PixelBuffer::PixelBuffer(int width, int height)
    : mWidth(std::max(0, width)), mHeight(std::max(0, height))
{
  mPixels.assign(std::size_t(mWidth) * std::size_t(mHeight), 0u);
}

void PixelBuffer::Fill(uint32_t p)
{
  std::fill(mPixels.begin(), mPixels.end(), p);
}

bool PixelBuffer::IsOpaque() const
{
  return std::all_of(mPixels.begin(), mPixels.end(),
                     [](uint32_t p) { return pixel::Alpha(p) == 255; });
}

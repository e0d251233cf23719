#pragma once
// PixelBuffer: a width x height block of premultiplied pixels (see pixel_format.h), rows stored
// top to bottom without padding.

#include "graphics/pixel_rect.h"

#include <cstdint>
#include <vector>

class PixelBuffer
{
public:
  PixelBuffer() = default;
  /** Transparent black pixels; negative sizes count as 0. */
  PixelBuffer(int width, int height);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  PixelRect Bounds() const { return {0, 0, mWidth, mHeight}; }
  uint32_t* Row(int y) { return mPixels.data() + std::size_t(y) * std::size_t(mWidth); }
  const uint32_t* Row(int y) const { return mPixels.data() + std::size_t(y) * std::size_t(mWidth); }
  uint32_t At(int x, int y) const { return Row(y)[x]; }
  uint32_t* Data() { return mPixels.data(); }
  const uint32_t* Data() const { return mPixels.data(); }

  /** Every pixel set to the premultiplied word p. */
  void Fill(uint32_t p);
  /** True when every pixel has alpha 255. */
  bool IsOpaque() const;

private:
  std::vector<uint32_t> mPixels;
  int mWidth = 0;
  int mHeight = 0;
};

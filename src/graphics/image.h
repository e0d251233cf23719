#pragma once
// Image: premultiplied pixels with their box-filtered half-size levels (mipmaps), which let an
// image be drawn much smaller without the shimmer of point sampling. Each image has an id of its
// own, never reused in the process, that caches of scaled copies use as key.
//
// Thread contract: the half-size levels are made on first use; use an image from one thread at a
// time (the user-interface thread).

#include "graphics/pixel_buffer.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

class Image
{
public:
  Image();
  explicit Image(PixelBuffer pixels);
  Image(Image&&) noexcept = default;
  Image& operator=(Image&&) noexcept = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  /** A PNG file's pixels (any bit depth and colour type), or nullopt when it cannot be read. */
  static std::optional<Image> FromPng(std::span<const uint8_t> bytes);

  int Width() const { return mPixels.Width(); }
  int Height() const { return mPixels.Height(); }
  const PixelBuffer& Pixels() const { return mPixels; }
  uint64_t Id() const { return mId; }
  /** True when no pixel lets the background show through. */
  bool IsOpaque() const { return mOpaque; }
  /** Level 0 is the image; level k is it halved k times (at least 1 x 1), made on first use. */
  const PixelBuffer& MipLevel(int level) const;

private:
  PixelBuffer mPixels;
  mutable std::deque<PixelBuffer> mMips; // levels 1, 2, ...; a deque keeps them in place
  uint64_t mId;
  bool mOpaque = false;
};

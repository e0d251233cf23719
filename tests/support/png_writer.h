#pragma once
// PNG files written by tests: images to decode, and the reference images of drawings.

#include "graphics/pixel_buffer.h"

#include <cstdint>
#include <vector>

/** A PNG file of width x height straight RGBA bytes. */
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);
/** A PNG file of the buffer's pixels, unpremultiplied. */
std::vector<uint8_t> EncodePng(const PixelBuffer& pixels);

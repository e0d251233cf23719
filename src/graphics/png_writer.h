#pragma once
// PNG files from pixels: the editor's picture written by the renderer, and images and reference
// images in tests.

#include "graphics/pixel_buffer.h"

#include <cstdint>
#include <vector>

/** A PNG file of width x height straight RGBA bytes. */
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);
/** A PNG file of the buffer's pixels, unpremultiplied. */
std::vector<uint8_t> EncodePng(const PixelBuffer& pixels);

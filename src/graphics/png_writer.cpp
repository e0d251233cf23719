#include "graphics/png_writer.h"

#include "graphics/pixel_format.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height)
{
  std::vector<uint8_t> file;
  stbi_write_png_to_func(
      [](void* out, void* data, int size)
      {
        auto* bytes = static_cast<std::vector<uint8_t>*>(out);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data),
                      static_cast<uint8_t*>(data) + size);
      },
      &file, width, height, 4, rgba.data(), width * 4);
  return file;
}

std::vector<uint8_t> EncodePng(const PixelBuffer& pixels)
{
  std::vector<uint8_t> rgba;
  rgba.reserve(std::size_t(pixels.Width()) * pixels.Height() * 4);
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
    {
      const IColor c = pixel::ToColor(pixels.At(x, y));
      rgba.insert(rgba.end(), {uint8_t(c.R), uint8_t(c.G), uint8_t(c.B), uint8_t(c.A)});
    }
  return EncodePng(rgba, pixels.Width(), pixels.Height());
}

// The SVG reader on any bytes: reading never faults, the picture's size is a usable number, and
// whatever was read draws into a small canvas, fitted as the editor fits its pictures.

#include "graphics/canvas.h"
#include "graphics/svg_reader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{
constexpr int kCanvasSize = 32;

void Require(bool ok, const char* what)
{
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const SvgPicture picture = ReadSvg(std::string_view(reinterpret_cast<const char*>(data), size));
  const float w = picture.Width();
  const float h = picture.Height();
  Require(std::isfinite(w) && std::isfinite(h) && w >= 0.0f && h >= 0.0f,
          "picture size is a finite, non-negative number");
  PixelBuffer buffer(kCanvasSize, kCanvasSize);
  Canvas canvas(buffer);
  const float fit = w > 0.0f && h > 0.0f ? std::min(kCanvasSize / w, kCanvasSize / h) : 1.0f;
  picture.Draw(canvas, Transform::Scaling(fit, fit));
  // Turned, as knobs are drawn.
  picture.Draw(canvas, Transform::Translation(16, 16) * Transform::Rotation(-150.0f) *
                           Transform::Translation(-16, -16) * Transform::Scaling(fit, fit));
  return 0;
}

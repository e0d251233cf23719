#pragma once
// The pixel format of every buffer the drawing engine writes: one 32-bit word per pixel,
// 0xAARRGGBB with the colour premultiplied by alpha, so B, G, R, A in memory on little-endian
// machines, which both X11 (24-bit TrueColor) and Win32 (32-bit DIB) show without conversion.
//
// All arithmetic is on integers, so every system computes the same pixels.

#include "graphics/icolor.h"

#include <algorithm>
#include <cstdint>

namespace pixel
{
constexpr uint32_t Alpha(uint32_t p)
{
  return p >> 24;
}
constexpr uint32_t Red(uint32_t p)
{
  return (p >> 16) & 0xFF;
}
constexpr uint32_t Green(uint32_t p)
{
  return (p >> 8) & 0xFF;
}
constexpr uint32_t Blue(uint32_t p)
{
  return p & 0xFF;
}
constexpr uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
  return (a << 24) | (r << 16) | (g << 8) | b;
}

/** x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255. */
constexpr uint32_t Div255(uint32_t x)
{
  x += 128;
  return (x + (x >> 8)) >> 8;
}

/** Every channel of a premultiplied pixel times f / 255 (f 0..255), two channels per multiply. */
constexpr uint32_t Scale(uint32_t p, uint32_t f)
{
  uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

/** Source over destination, both premultiplied. */
constexpr uint32_t SourceOver(uint32_t src, uint32_t dst)
{
  return src + Scale(dst, 255 - Alpha(src));
}

/** The source added to the destination weighted by its own alpha, each channel held at 255. */
constexpr uint32_t Add(uint32_t src, uint32_t dst)
{
  const uint32_t weighted = Scale(dst, Alpha(dst));
  const uint32_t a = std::min<uint32_t>(255, Alpha(src) + Alpha(dst));
  const uint32_t r = std::min<uint32_t>(255, Red(src) + Red(weighted));
  const uint32_t g = std::min<uint32_t>(255, Green(src) + Green(weighted));
  const uint32_t b = std::min<uint32_t>(255, Blue(src) + Blue(weighted));
  return Pack(std::max(a, std::max(r, std::max(g, b))), r, g, b);
}

/** A straight colour as a premultiplied word; channels held to 0..255. */
constexpr uint32_t FromColor(const IColor& c)
{
  const uint32_t a = static_cast<uint32_t>(std::clamp(c.A, 0, 255));
  const auto channel = [a](int v)
  { return Div255(static_cast<uint32_t>(std::clamp(v, 0, 255)) * a); };
  return Pack(a, channel(c.R), channel(c.G), channel(c.B));
}

/** The straight colour of a premultiplied word (exact where the premultiplication was). */
constexpr IColor ToColor(uint32_t p)
{
  const uint32_t a = Alpha(p);
  if (a == 0) return {0, 0, 0, 0};
  const auto channel = [a](uint32_t v)
  { return static_cast<int>(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
  return {static_cast<int>(a), channel(Red(p)), channel(Green(p)), channel(Blue(p))};
}
} // namespace pixel

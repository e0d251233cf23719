#include "graphics/text_renderer.h"

#include "graphics/glyph_cache.h"
#include "graphics/pixel_format.h"

#include <cmath>

namespace
{
constexpr char32_t kReplacement = 0xFFFD;
// Above this many pixels per em a glyph is filled as a path instead of cached as a mask.
constexpr float kLargestCachedSize = 256.0f;

/** Calls visit(glyph, pen) for each glyph, pen in font units from the string's start. */
template <class Visit>
float ForEachGlyph(const Font& font, std::string_view utf8, Visit&& visit)
{
  float pen = 0.0f;
  int previous = -1;
  for (std::size_t pos = 0; pos < utf8.size();)
  {
    const int glyph = font.GlyphIndex(NextCodePoint(utf8, pos));
    if (previous >= 0) pen += float(font.Kerning(previous, glyph));
    visit(glyph, pen);
    pen += float(font.Advance(glyph));
    previous = glyph;
  }
  return pen;
}

/** Fills the glyph outlines, placed by fontToUser (font units, y up). */
void FillOutlines(Canvas& canvas, const Font& font, std::string_view utf8,
                  const Transform& fontToUser, const IColor& colour, const IBlend& blend)
{
  Path outline;
  Path glyphOutline;
  ForEachGlyph(font, utf8,
               [&](int glyph, float pen)
               {
                 glyphOutline.Clear();
                 font.AppendOutline(glyph, glyphOutline);
                 outline.Append(glyphOutline, fontToUser * Transform::Translation(pen, 0.0f));
               });
  canvas.FillPath(outline, Paint::Solid(colour), FillRule::NonZero, blend);
}
} // namespace

char32_t NextCodePoint(std::string_view s, std::size_t& pos)
{
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0)
  {
    extra = 1;
    cp = lead & 0x1F;
    least = 0x80;
  }
  else if ((lead & 0xF0) == 0xE0)
  {
    extra = 2;
    cp = lead & 0x0F;
    least = 0x800;
  }
  else if ((lead & 0xF8) == 0xF0)
  {
    extra = 3;
    cp = lead & 0x07;
    least = 0x10000;
  }
  else
    return kReplacement;
  for (int i = 0; i < extra; ++i)
  {
    if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (byte(pos++) & 0x3F);
  }
  const bool valid = cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return valid ? cp : kReplacement;
}

float TextRenderer::Width(const Font& font, float size, std::string_view utf8)
{
  return ForEachGlyph(font, utf8, [](int, float) {}) * font.ScaleForSize(size);
}

IRECT TextRenderer::Measure(const Font& font, const IText& style, std::string_view utf8,
                            const IRECT& bounds)
{
  const float s = font.ScaleForSize(style.mSize);
  const float width = Width(font, style.mSize, utf8);
  const float ascent = font.Ascent() * s;
  const float descent = font.Descent() * s; // negative
  float x = bounds.L;
  if (style.mAlign == EAlign::Center) x = bounds.MW() - width / 2;
  if (style.mAlign == EAlign::Far) x = bounds.R - width;
  float baseline = bounds.MH() + (ascent + descent) / 2; // the ascender-descender box centred
  if (style.mVAlign == EVAlign::Top) baseline = bounds.T + ascent;
  if (style.mVAlign == EVAlign::Bottom) baseline = bounds.B + descent;
  return {x, baseline - ascent, x + width, baseline - descent};
}

void TextRenderer::DrawString(Canvas& canvas, const Font& font, float size, std::string_view utf8,
                              float x, float baseline, const IColor& colour, const IBlend& blend)
{
  const float s = font.ScaleForSize(size);
  const Transform& t = canvas.GetTransform();
  const bool upright = t.IsAxisAligned() && t.a == t.d && t.a > 0.0f;
  const float deviceScale = s * t.a;
  if (!upright || !(deviceScale * float(font.Ascent() - font.Descent()) <= kLargestCachedSize))
  {
    FillOutlines(canvas, font, utf8, Transform{s, 0, 0, -s, x, baseline}, colour, blend);
    return;
  }
  const Point origin = t.Apply({x, baseline});
  const float row = std::floor(origin.y + 0.5f);
  if (!std::isfinite(origin.x) || !std::isfinite(row) || std::fabs(origin.x) > 1e6f ||
      std::fabs(row) > 1e6f)
    return;
  const uint32_t pixelColour = pixel::FromColor(colour);
  GlyphCache& cache = GlyphCache::Instance();
  ForEachGlyph(font, utf8,
               [&](int glyph, float pen)
               {
                 const float penX = origin.x + pen * deviceScale;
                 float whole = std::floor(penX);
                 int phase =
                     static_cast<int>(std::floor((penX - whole) * GlyphCache::kPhases + 0.5f));
                 if (phase == GlyphCache::kPhases)
                 {
                   phase = 0;
                   whole += 1.0f;
                 }
                 const GlyphMask& mask = cache.Get(font, glyph, deviceScale, phase);
                 if (mask.width == 0) return;
                 canvas.BlendMask(mask.coverage.data(), mask.width, mask.height, mask.width,
                                  static_cast<int>(whole) + mask.left,
                                  static_cast<int>(row) + mask.top, pixelColour, blend);
               });
}

void TextRenderer::DrawText(Canvas& canvas, const Font& font, const IText& style,
                            std::string_view utf8, const IRECT& bounds, const IBlend& blend)
{
  if (utf8.empty()) return;
  const IRECT box = Measure(font, style, utf8, bounds);
  const float baseline = box.T + font.Ascent() * font.ScaleForSize(style.mSize);
  if (style.mAngle == 0.0f)
  {
    DrawString(canvas, font, style.mSize, utf8, box.L, baseline, style.mFGColor, blend);
    return;
  }
  const Transform saved = canvas.GetTransform();
  canvas.SetTransform(saved * Transform::Translation(bounds.MW(), bounds.MH()) *
                      Transform::Rotation(style.mAngle) *
                      Transform::Translation(-bounds.MW(), -bounds.MH()));
  DrawString(canvas, font, style.mSize, utf8, box.L, baseline, style.mFGColor, blend);
  canvas.SetTransform(saved);
}

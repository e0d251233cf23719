#include "graphics/font.h"

#include "graphics/unique_id.h"

// stb_truetype reads the font; its own rasteriser is compiled but not used.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

Font::Font() : mInfo(std::make_unique<stbtt_fontinfo>()), mId(NextUniqueId()) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(std::span<const uint8_t> bytes)
{
  if (bytes.size() < 12) return nullptr;
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  if (offset < 0) return nullptr;
  std::unique_ptr<Font> font(new Font);
  if (!stbtt_InitFont(font->mInfo.get(), bytes.data(), offset)) return nullptr;
  int lineGap = 0;
  stbtt_GetFontVMetrics(font->mInfo.get(), &font->mAscent, &font->mDescent, &lineGap);
  if (font->mAscent - font->mDescent <= 0) return nullptr;
  return font;
}

float Font::ScaleForSize(float size) const
{
  return size / float(mAscent - mDescent);
}

int Font::GlyphIndex(char32_t codePoint) const
{
  return stbtt_FindGlyphIndex(mInfo.get(), static_cast<int>(codePoint));
}

int Font::Advance(int glyph) const
{
  int advance = 0;
  int leftBearing = 0;
  stbtt_GetGlyphHMetrics(mInfo.get(), glyph, &advance, &leftBearing);
  return advance;
}

int Font::Kerning(int left, int right) const
{
  return stbtt_GetGlyphKernAdvance(mInfo.get(), left, right);
}

void Font::AppendOutline(int glyph, Path& out) const
{
  stbtt_vertex* v = nullptr;
  const int count = stbtt_GetGlyphShape(mInfo.get(), glyph, &v);
  for (int i = 0; i < count; ++i)
  {
    const stbtt_vertex& p = v[i];
    switch (p.type)
    {
    case STBTT_vmove:
      out.Close();
      out.MoveTo(p.x, p.y);
      break;
    case STBTT_vline:
      out.LineTo(p.x, p.y);
      break;
    case STBTT_vcurve:
      out.QuadTo(p.cx, p.cy, p.x, p.y);
      break;
    case STBTT_vcubic:
      out.CubicTo(p.cx, p.cy, p.cx1, p.cy1, p.x, p.y);
      break;
    default:
      break;
    }
  }
  out.Close();
  stbtt_FreeShape(mInfo.get(), v);
}

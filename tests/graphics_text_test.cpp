// Text: the embedded fonts by name, glyph advances and kerning, baseline placement, alignment.

#include "graphics/canvas.h"
#include "graphics/font_registry.h"
#include "graphics/text_renderer.h"

#include "support/graphics_measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const IColor kWhite{255, 255, 255, 255};

const Font& Registered(const char* id, const char* file)
{
  EXPECT_TRUE(FontRegistry::Instance().Load(id, file)) << file;
  const Font* font = FontRegistry::Instance().Find(id);
  EXPECT_NE(font, nullptr);
  return *font;
}

/** First and last rows (inclusive) holding any ink; -1 when none. */
std::pair<int, int> InkRows(const PixelBuffer& b)
{
  int first = -1;
  int last = -1;
  for (int y = 0; y < b.Height(); ++y)
    if (RowAlpha(b, y) > 0.0)
    {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}
} // namespace

TEST(Text, TheEditorsFontsLoadByFileNameInAnyCase)
{
  for (const char* file :
       {"TeX-Gyre-Adventor-Bold.ttf", "Roboto-Regular.ttf", "revolt-lcd.ttf", "ROBOTO-regular.TTF"})
  {
    EXPECT_TRUE(FontRegistry::Instance().Load("probe", file)) << file;
    const Font* font = FontRegistry::Instance().Find("probe");
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->GlyphIndex('8'), 0) << file;
  }
  EXPECT_FALSE(FontRegistry::Instance().Load("missing", "no-such-font.ttf"));
  EXPECT_EQ(FontRegistry::Instance().Find("missing"), nullptr);
}

TEST(Text, WidthIsTheSumOfAdvancesAndKerning)
{
  const Font& font = Registered("DefaultFont", "TeX-Gyre-Adventor-Bold.ttf");
  const float size = 20.0f;
  const float s = font.ScaleForSize(size);
  const int a = font.GlyphIndex('A');
  const int v = font.GlyphIndex('V');
  EXPECT_NE(font.Kerning(a, v), 0); // the face kerns this pair
  EXPECT_FLOAT_EQ(TextRenderer::Width(font, size, "A"), font.Advance(a) * s);
  EXPECT_FLOAT_EQ(TextRenderer::Width(font, size, "AV"),
                  (font.Advance(a) + font.Kerning(a, v) + font.Advance(v)) * s);
  EXPECT_FLOAT_EQ(TextRenderer::Width(font, size, ""), 0.0f);
}

TEST(Text, SizeIsTheHeightFromDescenderToAscender)
{
  const Font& font = Registered("Roboto-Regular", "Roboto-Regular.ttf");
  EXPECT_FLOAT_EQ((font.Ascent() - font.Descent()) * font.ScaleForSize(14.0f), 14.0f);
}

TEST(Text, CapitalsStandOnTheBaseline)
{
  // "H" has no descender: its ink ends on the baseline row and rises by the cap height.
  const Font& font = Registered("Roboto-Regular", "Roboto-Regular.ttf");
  for (const float scale : {1.0f, 2.0f})
  {
    PixelBuffer buffer(60, 60);
    Canvas canvas(buffer);
    canvas.SetTransform(Transform::Scaling(scale, scale));
    TextRenderer::DrawString(canvas, font, 20.0f, "H", 2.0f, 20.0f, kWhite, {});
    const auto [top, bottom] = InkRows(buffer);
    EXPECT_EQ(bottom, int(20 * scale) - 1) << scale;
    // Roboto's capitals are 1456 units tall of 2400 from descender to ascender.
    const float capHeight = 1456.0f / 2400.0f * 20.0f * scale;
    EXPECT_NEAR(bottom + 1 - top, capHeight, 1.0) << scale;
  }
}

TEST(Text, AlignmentPlacesTheAdvanceBox)
{
  const Font& font = Registered("Roboto-Regular", "Roboto-Regular.ttf");
  const IRECT bounds(10, 20, 110, 60);
  const float width = TextRenderer::Width(font, 16.0f, "1.0.10");
  const struct
  {
    EAlign align;
    EVAlign valign;
    float left;
    float top;
  } cases[] = {
      {EAlign::Near, EVAlign::Top, 10, 20},
      {EAlign::Center, EVAlign::Middle, 60 - width / 2, 40 - 8},
      {EAlign::Far, EVAlign::Bottom, 110 - width, 60 - 16},
  };
  for (const auto& c : cases)
  {
    const IRECT box = TextRenderer::Measure(
        font, IText(16.0f, kWhite, "Roboto-Regular", c.align, c.valign), "1.0.10", bounds);
    EXPECT_NEAR(box.L, c.left, 1e-4);
    EXPECT_NEAR(box.T, c.top, 1e-4);
    EXPECT_NEAR(box.W(), width, 1e-4);
    EXPECT_NEAR(box.H(), 16.0f, 1e-4);
  }
}

TEST(Text, TurnedTextHasTheInkOfUprightText)
{
  // Upright text comes from cached glyph masks, turned text from filled outlines: the same ink.
  const Font& font = Registered("DefaultFont", "TeX-Gyre-Adventor-Bold.ttf");
  const IRECT bounds(0, 0, 80, 80);
  IText style(18.0f, kWhite);
  PixelBuffer upright(80, 80);
  Canvas a(upright);
  TextRenderer::DrawText(a, font, style, "Vx", bounds, {});
  style.mAngle = 90.0f;
  PixelBuffer turned(80, 80);
  Canvas b(turned);
  TextRenderer::DrawText(b, font, style, "Vx", bounds, {});
  EXPECT_GT(TotalAlpha(upright), 40.0);
  EXPECT_NEAR(TotalAlpha(turned), TotalAlpha(upright), 0.02 * TotalAlpha(upright));
  // Turned a quarter clockwise, the text runs down the middle column.
  EXPECT_GT(ColumnAlpha(turned, 40), 5.0);
  EXPECT_EQ(RowAlpha(turned, 40) < ColumnAlpha(turned, 40), true);
}

TEST(Text, MalformedUtf8BecomesReplacementCharacters)
{
  const struct
  {
    std::string_view text;
    std::u32string expected;
  } cases[] = {
      {"A\xC3\xA9", U"A\u00E9"},
      {"\xE2\x82\xAC!", U"\u20AC!"},
      {"\xF0\x9F\x8E\xB9", U"\U0001F3B9"},
      {"\xC3", U"\uFFFD"},
      {"\xC0\xAF", U"\uFFFD"},     // overlong
      {"\xED\xA0\x80", U"\uFFFD"}, // surrogate
      {"\xFF"
       "A",
       U"\uFFFDA"},
  };
  for (const auto& c : cases)
  {
    std::u32string decoded;
    for (std::size_t pos = 0; pos < c.text.size();)
      decoded.push_back(NextCodePoint(c.text, pos));
    EXPECT_EQ(decoded, c.expected);
  }
}

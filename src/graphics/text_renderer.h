#pragma once
// TextRenderer: lays out UTF-8 strings in a font (advances and kerning) and draws them. Upright
// text on a canvas that only scales uses cached glyph masks at quarter-pixel pen positions on
// whole-pixel baselines; turned or skewed text is filled from the glyph outlines.

#include "graphics/canvas.h"
#include "graphics/font.h"
#include "graphics/iblend.h"
#include "graphics/irect.h"
#include "graphics/itext.h"

#include <string_view>

class TextRenderer
{
public:
  /** The pen's advance over the whole string at size, in the same units as size. */
  static float Width(const Font& font, float size, std::string_view utf8);
  /** Where DrawText puts the string: its advance box from ascender to descender. */
  static IRECT Measure(const Font& font, const IText& style, std::string_view utf8,
                       const IRECT& bounds);
  /** The string with its pen starting at (x, baseline), in user coordinates. */
  static void DrawString(Canvas& canvas, const Font& font, float size, std::string_view utf8,
                         float x, float baseline, const IColor& colour, const IBlend& blend);
  /** The string in the style's size and colour, aligned in bounds by its alignments and turned
      about the bounds' centre by its angle. */
  static void DrawText(Canvas& canvas, const Font& font, const IText& style, std::string_view utf8,
                       const IRECT& bounds, const IBlend& blend);
};

/** The next code point of UTF-8 text at pos, advancing pos; U+FFFD for a malformed sequence. */
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);

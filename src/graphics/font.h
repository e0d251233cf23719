#pragma once
// Font: one TrueType or OpenType (CFF) face read with stb_truetype: metrics, kerning and glyph
// outlines. Glyphs are rasterised by the drawing engine itself, so they come out the same on
// every system.
//
// Thread contract: immutable after loading; any thread.

#include "graphics/path.h"

#include <cstdint>
#include <memory>
#include <span>

struct stbtt_fontinfo;

class Font
{
public:
  /** The first face in bytes, which must outlive the font; null when it cannot be read. */
  static std::unique_ptr<Font> Load(std::span<const uint8_t> bytes);
  ~Font();

  /** Font units to pixels for a font size, the height from descender to ascender in pixels. */
  float ScaleForSize(float size) const;
  /** Above the baseline, in font units (positive). */
  int Ascent() const { return mAscent; }
  /** Below the baseline, in font units (negative). */
  int Descent() const { return mDescent; }
  /** The glyph of a Unicode code point; 0 (the missing-glyph box) when the face has none. */
  int GlyphIndex(char32_t codePoint) const;
  /** The pen's advance after the glyph, in font units. */
  int Advance(int glyph) const;
  /** The adjustment between two neighbouring glyphs, in font units. */
  int Kerning(int left, int right) const;
  /** The glyph's outline in font units, y up, appended to out. */
  void AppendOutline(int glyph, Path& out) const;
  /** An id of its own, never reused in the process, for caches. */
  uint64_t Id() const { return mId; }

private:
  Font();

  std::unique_ptr<stbtt_fontinfo> mInfo;
  int mAscent = 0;
  int mDescent = 0;
  uint64_t mId = 0;
};

#pragma once
// The value syntax of SVG attributes: numbers and flags, lengths with units (72 pixels to the
// inch), colours, transform lists, point lists and path data. Every parser accepts what it can
// and stops at the first malformed part.

#include "graphics/icolor.h"
#include "graphics/path.h"
#include "graphics/transform.h"

#include <optional>
#include <string_view>
#include <vector>

/** Reads numbers and flags separated by white space and at most one comma. */
class SvgScanner
{
public:
  explicit SvgScanner(std::string_view text) : mText(text) {}

  /** The next number ("-1.5e3", ".5", "+2"); false, without moving, when there is none. */
  bool Number(float& out);
  /** The next arc flag, a single "0" or "1". */
  bool Flag(bool& out);
  /** Skips white space and one comma. */
  void SkipSeparators();
  /** True when only white space is left. */
  bool AtEnd();
  /** The next character after white space, or 0 at the end. */
  char Peek();
  void Advance() { ++mPos; }
  /** The text not read yet. */
  std::string_view Rest() const { return mText.substr(mPos); }

private:
  void SkipSpace();

  std::string_view mText;
  std::size_t mPos = 0;
};

/** A length with an optional unit (px, pt, pc, in, cm, mm, em, %); % is of reference. */
std::optional<float> ParseSvgLength(std::string_view text, float reference);
/** "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or percentages), "rgba(...)" or a colour name;
    nullopt for anything else ("none" included). */
std::optional<IColor> ParseSvgColor(std::string_view text);
/** A transform list (matrix, translate, scale, rotate, skewX, skewY) as one transform;
    nullopt when malformed. */
std::optional<Transform> ParseSvgTransform(std::string_view text);
/** "x,y x,y ..." pairs; a last odd number is dropped. */
std::vector<Point> ParseSvgPoints(std::string_view text);
/** Path data (M, L, H, V, C, S, Q, T, A, Z and their relative forms) appended to out, up to the
    first error. */
void ParseSvgPathData(std::string_view d, Path& out);
/** The text without white space at either end. */
std::string_view TrimSvgSpace(std::string_view text);

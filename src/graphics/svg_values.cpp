#include "graphics/svg_values.h"

#include "graphics/stable_math.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
bool IsSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

char LowerAscii(char c)
{
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

struct NamedColor
{
  std::string_view name;
  IColor color;
};

constexpr NamedColor kNamedColors[] = {
    {"black", {255, 0, 0, 0}},        {"white", {255, 255, 255, 255}},
    {"red", {255, 255, 0, 0}},        {"green", {255, 0, 128, 0}},
    {"blue", {255, 0, 0, 255}},       {"yellow", {255, 255, 255, 0}},
    {"cyan", {255, 0, 255, 255}},     {"aqua", {255, 0, 255, 255}},
    {"magenta", {255, 255, 0, 255}},  {"fuchsia", {255, 255, 0, 255}},
    {"gray", {255, 128, 128, 128}},   {"grey", {255, 128, 128, 128}},
    {"silver", {255, 192, 192, 192}}, {"maroon", {255, 128, 0, 0}},
    {"olive", {255, 128, 128, 0}},    {"lime", {255, 0, 255, 0}},
    {"navy", {255, 0, 0, 128}},       {"purple", {255, 128, 0, 128}},
    {"teal", {255, 0, 128, 128}},     {"orange", {255, 255, 165, 0}},
    {"transparent", {0, 0, 0, 0}},
};

int HexDigit(char c)
{
  if (IsDigit(c)) return c - '0';
  c = LowerAscii(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<IColor> ParseHexColor(std::string_view hex)
{
  int v[6];
  if (hex.size() != 3 && hex.size() != 6) return std::nullopt;
  for (std::size_t i = 0; i < hex.size(); ++i)
    if ((v[i] = HexDigit(hex[i])) < 0) return std::nullopt;
  if (hex.size() == 3) return IColor{255, v[0] * 17, v[1] * 17, v[2] * 17};
  return IColor{255, v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]};
}

/** One channel of rgb(): a number 0..255 or a percentage. */
bool ParseChannel(SvgScanner& s, int& out)
{
  float v = 0.0f;
  if (!s.Number(v)) return false;
  if (s.Peek() == '%')
  {
    s.Advance();
    v *= 2.55f;
  }
  out = static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f)));
  return true;
}

std::optional<IColor> ParseFunctionalColor(std::string_view args, bool withAlpha)
{
  SvgScanner s(args);
  IColor c;
  if (!ParseChannel(s, c.R) || !ParseChannel(s, c.G) || !ParseChannel(s, c.B)) return std::nullopt;
  float alpha = 1.0f;
  if (withAlpha && !s.Number(alpha)) return std::nullopt;
  c.A = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
  return s.AtEnd() ? std::optional<IColor>(c) : std::nullopt;
}

/** The numbers inside a transform function's parentheses (at most 6). */
int TransformArguments(SvgScanner& s, float (&args)[6])
{
  int n = 0;
  float v = 0.0f;
  while (n < 6 && s.Number(v))
    args[n++] = v;
  return n;
}

float Tangent(float degrees)
{
  const SinCos sc = StableSinCosDegrees(degrees);
  return static_cast<float>(sc.sin / sc.cos);
}

std::optional<Transform> TransformFunction(std::string_view name, const float* a, int n)
{
  if (name == "matrix" && n == 6) return Transform{a[0], a[1], a[2], a[3], a[4], a[5]};
  if (name == "translate" && (n == 1 || n == 2))
    return Transform::Translation(a[0], n == 2 ? a[1] : 0.0f);
  if (name == "scale" && (n == 1 || n == 2)) return Transform::Scaling(a[0], n == 2 ? a[1] : a[0]);
  if (name == "rotate" && n == 1) return Transform::Rotation(a[0]);
  if (name == "rotate" && n == 3)
    return Transform::Translation(a[1], a[2]) * Transform::Rotation(a[0]) *
           Transform::Translation(-a[1], -a[2]);
  if (name == "skewX" && n == 1) return Transform::SkewX(Tangent(a[0]));
  if (name == "skewY" && n == 1) return Transform::SkewY(Tangent(a[0]));
  return std::nullopt;
}

/** Builds a path from data commands, tracking the points the smooth commands reflect. */
class PathDataParser
{
public:
  PathDataParser(std::string_view d, Path& out) : mScan(d), mOut(out) {}

  void Run()
  {
    char command = 0;
    while (!mScan.AtEnd())
    {
      const char c = mScan.Peek();
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      {
        command = c;
        mScan.Advance();
        if (command == 'Z' || command == 'z')
        {
          Close();
          continue;
        }
      }
      else if (command == 0 || command == 'Z' || command == 'z')
        return; // numbers without a command
      if (!Step(command)) return;
      // Further coordinate pairs after a move are lines.
      if (command == 'M') command = 'L';
      if (command == 'm') command = 'l';
    }
  }

private:
  bool Numbers(float* v, int n)
  {
    for (int i = 0; i < n; ++i)
      if (!mScan.Number(v[i])) return false;
    return true;
  }

  void Close()
  {
    mOut.Close();
    mCurrent = mStart;
    mLastCubic = mLastQuad = std::nullopt;
  }

  bool Step(char command)
  {
    const bool rel = command >= 'a';
    const Point base = rel ? mCurrent : Point{};
    float v[7];
    std::optional<Point> cubic;
    std::optional<Point> quad;
    switch (LowerAscii(command))
    {
    case 'm':
      if (!Numbers(v, 2)) return false;
      mCurrent = mStart = base + Point{v[0], v[1]};
      mOut.MoveTo(mCurrent.x, mCurrent.y);
      break;
    case 'l':
      if (!Numbers(v, 2)) return false;
      LineTo(base + Point{v[0], v[1]});
      break;
    case 'h':
      if (!Numbers(v, 1)) return false;
      LineTo({base.x + v[0], mCurrent.y});
      break;
    case 'v':
      if (!Numbers(v, 1)) return false;
      LineTo({mCurrent.x, base.y + v[0]});
      break;
    case 'c':
    case 's':
    {
      const bool smooth = LowerAscii(command) == 's';
      if (!Numbers(v, smooth ? 4 : 6)) return false;
      const Point c1 = smooth ? Reflected(mLastCubic) : base + Point{v[0], v[1]};
      const float* rest = smooth ? v : v + 2;
      const Point c2 = base + Point{rest[0], rest[1]};
      const Point end = base + Point{rest[2], rest[3]};
      mOut.CubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
      cubic = c2;
      mCurrent = end;
      break;
    }
    case 'q':
    case 't':
    {
      const bool smooth = LowerAscii(command) == 't';
      if (!Numbers(v, smooth ? 2 : 4)) return false;
      const Point c = smooth ? Reflected(mLastQuad) : base + Point{v[0], v[1]};
      const Point end = base + (smooth ? Point{v[0], v[1]} : Point{v[2], v[3]});
      mOut.QuadTo(c.x, c.y, end.x, end.y);
      quad = c;
      mCurrent = end;
      break;
    }
    case 'a':
    {
      bool large = false;
      bool sweep = false;
      if (!Numbers(v, 3) || !mScan.Flag(large) || !mScan.Flag(sweep) || !Numbers(v + 3, 2))
        return false;
      const Point end = base + Point{v[3], v[4]};
      mOut.ArcTo(v[0], v[1], v[2], large, sweep, end.x, end.y);
      mCurrent = end;
      break;
    }
    default:
      return false;
    }
    mLastCubic = cubic;
    mLastQuad = quad;
    return true;
  }

  void LineTo(Point p)
  {
    mOut.LineTo(p.x, p.y);
    mCurrent = p;
  }

  /** The previous control point mirrored through the current point, or the current point. */
  Point Reflected(const std::optional<Point>& control) const
  {
    return control ? mCurrent * 2.0f - *control : mCurrent;
  }

  SvgScanner mScan;
  Path& mOut;
  Point mCurrent;
  Point mStart;
  std::optional<Point> mLastCubic;
  std::optional<Point> mLastQuad;
};
} // namespace

void SvgScanner::SkipSpace()
{
  while (mPos < mText.size() && IsSpace(mText[mPos]))
    ++mPos;
}

void SvgScanner::SkipSeparators()
{
  SkipSpace();
  if (mPos < mText.size() && mText[mPos] == ',') ++mPos;
  SkipSpace();
}

bool SvgScanner::AtEnd()
{
  SkipSpace();
  return mPos >= mText.size();
}

char SvgScanner::Peek()
{
  SkipSpace();
  return mPos < mText.size() ? mText[mPos] : '\0';
}

bool SvgScanner::Number(float& out)
{
  const std::size_t saved = mPos;
  SkipSeparators();
  std::size_t p = mPos;
  const auto at = [&](std::size_t i) { return i < mText.size() ? mText[i] : '\0'; };
  if (at(p) == '+' || at(p) == '-') ++p;
  const std::size_t digitsStart = p;
  while (IsDigit(at(p)))
    ++p;
  bool digits = p > digitsStart;
  if (at(p) == '.')
  {
    const std::size_t fraction = ++p;
    while (IsDigit(at(p)))
      ++p;
    digits = digits || p > fraction;
  }
  if (!digits)
  {
    mPos = saved;
    return false;
  }
  if (at(p) == 'e' || at(p) == 'E')
  {
    std::size_t e = p + 1;
    if (at(e) == '+' || at(e) == '-') ++e;
    if (IsDigit(at(e)))
    {
      while (IsDigit(at(e)))
        ++e;
      p = e;
    }
  }
  const std::size_t first = at(mPos) == '+' ? mPos + 1 : mPos;
  float value = 0.0f;
  const auto result = std::from_chars(mText.data() + first, mText.data() + p, value);
  if (result.ec != std::errc() || !std::isfinite(value))
  {
    mPos = saved;
    return false;
  }
  out = value;
  mPos = p;
  return true;
}

bool SvgScanner::Flag(bool& out)
{
  SkipSeparators();
  if (mPos >= mText.size() || (mText[mPos] != '0' && mText[mPos] != '1')) return false;
  out = mText[mPos++] == '1';
  return true;
}

std::string_view TrimSvgSpace(std::string_view text)
{
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

std::optional<float> ParseSvgLength(std::string_view text, float reference)
{
  // 72 pixels to the inch, and the 16-pixel font size browsers start from for em.
  constexpr struct
  {
    std::string_view unit;
    float pixels;
  } kUnits[] = {{"", 1.0f},    {"px", 1.0f},          {"pt", 1.0f},          {"pc", 12.0f},
                {"in", 72.0f}, {"cm", 72.0f / 2.54f}, {"mm", 72.0f / 25.4f}, {"em", 16.0f}};
  SvgScanner s(text);
  float v = 0.0f;
  if (!s.Number(v)) return std::nullopt;
  const std::string_view unit = TrimSvgSpace(s.Rest());
  if (unit == "%") return v / 100.0f * reference;
  for (const auto& u : kUnits)
    if (unit == u.unit) return v * u.pixels;
  return std::nullopt;
}

std::optional<IColor> ParseSvgColor(std::string_view text)
{
  text = TrimSvgSpace(text);
  if (text.starts_with('#')) return ParseHexColor(text.substr(1));
  const std::size_t open = text.find('(');
  if (open != std::string_view::npos && text.ends_with(')'))
  {
    const std::string_view name = TrimSvgSpace(text.substr(0, open));
    const std::string_view args = text.substr(open + 1, text.size() - open - 2);
    if (EqualsIgnoringCase(name, "rgb")) return ParseFunctionalColor(args, false);
    if (EqualsIgnoringCase(name, "rgba")) return ParseFunctionalColor(args, true);
    return std::nullopt;
  }
  for (const NamedColor& c : kNamedColors)
    if (EqualsIgnoringCase(text, c.name)) return c.color;
  return std::nullopt;
}

std::optional<Transform> ParseSvgTransform(std::string_view text)
{
  Transform total;
  std::size_t pos = 0;
  while (true)
  {
    while (pos < text.size() && (IsSpace(text[pos]) || text[pos] == ','))
      ++pos;
    if (pos >= text.size()) return total;
    const std::size_t open = text.find('(', pos);
    const std::size_t close = text.find(')', pos);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
      return std::nullopt;
    const std::string_view name = TrimSvgSpace(text.substr(pos, open - pos));
    SvgScanner args(text.substr(open + 1, close - open - 1));
    float a[6] = {};
    const int n = TransformArguments(args, a);
    const std::optional<Transform> t = args.AtEnd() ? TransformFunction(name, a, n) : std::nullopt;
    if (!t) return std::nullopt;
    total = total * *t; // each function applies inside the ones before it
    pos = close + 1;
  }
}

std::vector<Point> ParseSvgPoints(std::string_view text)
{
  std::vector<Point> points;
  SvgScanner s(text);
  Point p;
  while (s.Number(p.x) && s.Number(p.y))
    points.push_back(p);
  return points;
}

void ParseSvgPathData(std::string_view d, Path& out)
{
  PathDataParser(d, out).Run();
}

#include "graphics/svg_reader.h"

#include "graphics/svg_values.h"
#include "graphics/xml_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace
{
// Deeper nesting than this is no artwork of ours; the rest of the document is ignored.
constexpr int kMaxDepth = 256;

/** A fill or stroke as written: a gradient is known by its id until the document is read. */
struct PaintSpec
{
  SvgPaint::Kind kind = SvgPaint::Kind::None;
  IColor color;
  std::string gradientId;
};

/** What an element passes to its children, and what it draws with. */
struct Style
{
  PaintSpec fill{SvgPaint::Kind::Color, {255, 0, 0, 0}, {}};
  PaintSpec stroke;
  float fillOpacity = 1.0f;
  float strokeOpacity = 1.0f;
  float opacity = 1.0f; // product of the ancestors' group opacities
  FillRule fillRule = FillRule::NonZero;
  StrokeStyle strokeStyle;
  Transform transform;
  bool hidden = false;
  bool drawn = true; // false inside defs, clip paths, masks and the like
};

float Fraction(float v)
{
  return std::clamp(v, 0.0f, 1.0f);
}

std::optional<PaintSpec> ParsePaint(std::string_view text)
{
  text = TrimSvgSpace(text);
  if (text == "none") return PaintSpec{};
  if (text.starts_with("url("))
  {
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view ref = TrimSvgSpace(text.substr(4, close - 4));
    if (!ref.starts_with('#')) return std::nullopt;
    return PaintSpec{SvgPaint::Kind::Gradient, {}, std::string(ref.substr(1))};
  }
  if (text == "currentColor") return PaintSpec{SvgPaint::Kind::Color, {255, 0, 0, 0}, {}};
  if (const std::optional<IColor> c = ParseSvgColor(text))
    return PaintSpec{SvgPaint::Kind::Color, *c, {}};
  return std::nullopt;
}

/** Calls apply(name, value) for each "name: value" declaration of a style attribute. */
template <class Apply>
void ForEachDeclaration(std::string_view css, Apply&& apply)
{
  while (!css.empty())
  {
    const std::size_t end = std::min(css.find(';'), css.size());
    const std::string_view decl = css.substr(0, end);
    const std::size_t colon = decl.find(':');
    if (colon != std::string_view::npos)
      apply(TrimSvgSpace(decl.substr(0, colon)), TrimSvgSpace(decl.substr(colon + 1)));
    css.remove_prefix(std::min(end + 1, css.size()));
  }
}

/** A number, or a percentage as a fraction. */
std::optional<float> ParseFractionOrPercent(std::string_view text)
{
  return ParseSvgLength(text, 1.0f);
}

class SvgDocumentReader
{
public:
  SvgPicture Read(std::string_view text)
  {
    XmlReader xml(text);
    while (true)
    {
      const XmlReader::Token token = xml.Next();
      if (token == XmlReader::Token::End) break;
      if (token == XmlReader::Token::EndElement)
      {
        EndElement(xml.Name());
        if (mStack.empty()) break; // the root is closed
        continue;
      }
      if (mStack.size() >= kMaxDepth) break;
      if (mStack.empty() && xml.Name() != "svg") break; // not an SVG document
      StartElement(xml);
    }
    ResolveGradients();
    return SvgPicture(mWidth, mHeight, std::move(mShapes), std::move(mGradients));
  }

private:
  struct Level
  {
    std::string_view name;
    Style style;
    bool gradient = false;
  };

  /** Closes the innermost open element of that name and every element inside it; an end tag
      that closes nothing open is ignored. */
  void EndElement(std::string_view name)
  {
    const auto open = std::find_if(mStack.rbegin(), mStack.rend(),
                                   [&](const Level& l) { return l.name == name; });
    if (open == mStack.rend()) return;
    mStack.erase(std::prev(open.base()), mStack.end());
    if (std::none_of(mStack.begin(), mStack.end(), [](const Level& l) { return l.gradient; }))
      mCurrentGradient = -1;
  }

  void StartElement(const XmlReader& xml)
  {
    const std::string_view name = xml.Name();
    Style style = mStack.empty() ? Style{} : mStack.back().style;
    if (mStack.empty()) ReadRoot(xml, style);
    ApplyTransform(xml, style);
    for (const XmlAttribute& a : xml.Attributes())
      ApplyProperty(a.name, a.value, style);
    ApplyStyleAttribute(xml.Attribute("style"), style);
    bool gradient = false;
    if (name == "linearGradient" || name == "radialGradient")
    {
      ReadGradient(xml, name == "radialGradient");
      gradient = true;
    }
    else if (name == "stop")
      ReadStop(xml);
    else if (name == "defs" || name == "clipPath" || name == "mask" || name == "symbol" ||
             name == "pattern" || name == "marker" || name == "text" || name == "style" ||
             name == "title" || name == "desc" || name == "metadata")
      style.drawn = false;
    else if (style.drawn && !style.hidden)
      ReadShape(xml, name, style);
    mStack.push_back({name, style, gradient});
  }

  void ReadRoot(const XmlReader& xml, Style& style)
  {
    SvgScanner box(xml.Attribute("viewBox"));
    float vb[4] = {0, 0, 0, 0};
    const bool hasBox = box.Number(vb[0]) && box.Number(vb[1]) && box.Number(vb[2]) &&
                        box.Number(vb[3]) && vb[2] > 0.0f && vb[3] > 0.0f;
    const std::optional<float> w = ParseSvgLength(xml.Attribute("width"), hasBox ? vb[2] : 0.0f);
    const std::optional<float> h = ParseSvgLength(xml.Attribute("height"), hasBox ? vb[3] : 0.0f);
    mWidth = w && *w > 0.0f ? *w : (hasBox ? vb[2] : 0.0f);
    mHeight = h && *h > 0.0f ? *h : (hasBox ? vb[3] : 0.0f);
    mViewport = hasBox ? Point{vb[2], vb[3]} : Point{mWidth, mHeight};
    if (!hasBox) return;
    // The view box fitted into the size, uniformly and centred.
    const float scale = std::min(mWidth / vb[2], mHeight / vb[3]);
    const float dx = (mWidth - vb[2] * scale) / 2 - vb[0] * scale;
    const float dy = (mHeight - vb[3] * scale) / 2 - vb[1] * scale;
    style.transform = Transform{scale, 0, 0, scale, dx, dy};
  }

  static void ApplyTransform(const XmlReader& xml, Style& style)
  {
    const std::string_view text = xml.Attribute("transform");
    if (text.empty()) return;
    if (const std::optional<Transform> t = ParseSvgTransform(text))
      style.transform = style.transform * *t;
  }

  static void ApplyStyleAttribute(std::string_view css, Style& style)
  {
    ForEachDeclaration(css, [&](std::string_view name, std::string_view value)
                       { ApplyProperty(name, value, style); });
  }

  static void ApplyProperty(std::string_view name, std::string_view value, Style& style)
  {
    value = TrimSvgSpace(value);
    SvgScanner number(value);
    float v = 0.0f;
    if (name == "fill")
    {
      if (const std::optional<PaintSpec> p = ParsePaint(value)) style.fill = *p;
    }
    else if (name == "stroke")
    {
      if (const std::optional<PaintSpec> p = ParsePaint(value)) style.stroke = *p;
    }
    else if (name == "fill-opacity" && number.Number(v))
      style.fillOpacity = Fraction(v);
    else if (name == "stroke-opacity" && number.Number(v))
      style.strokeOpacity = Fraction(v);
    else if (name == "opacity" && number.Number(v))
      style.opacity *= Fraction(v);
    else if (name == "fill-rule")
      style.fillRule = value == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero;
    else if (name == "stroke-width")
    {
      if (const std::optional<float> w = ParseSvgLength(value, 1.0f); w && *w >= 0.0f)
        style.strokeStyle.width = *w;
    }
    else if (name == "stroke-linecap")
      style.strokeStyle.cap = value == "round"    ? LineCap::Round
                              : value == "square" ? LineCap::Square
                                                  : LineCap::Butt;
    else if (name == "stroke-linejoin")
      style.strokeStyle.join = value == "round"   ? LineJoin::Round
                               : value == "bevel" ? LineJoin::Bevel
                                                  : LineJoin::Miter;
    else if (name == "stroke-miterlimit" && number.Number(v) && v >= 1.0f)
      style.strokeStyle.miterLimit = v;
    else if (name == "display")
      style.hidden = style.hidden || value == "none";
    else if (name == "visibility")
      style.hidden = value == "hidden" || value == "collapse";
  }

  float Length(const XmlReader& xml, std::string_view name, float reference) const
  {
    return ParseSvgLength(xml.Attribute(name), reference).value_or(0.0f);
  }

  void ReadShape(const XmlReader& xml, std::string_view name, const Style& style)
  {
    const float vw = mViewport.x;
    const float vh = mViewport.y;
    const float diagonal = std::sqrt((vw * vw + vh * vh) / 2.0f);
    Path path;
    if (name == "path")
      ParseSvgPathData(xml.Attribute("d"), path);
    else if (name == "rect")
    {
      const float w = Length(xml, "width", vw);
      const float h = Length(xml, "height", vh);
      if (!(w > 0.0f && h > 0.0f)) return;
      const std::optional<float> rx = ParseSvgLength(xml.Attribute("rx"), vw);
      const std::optional<float> ry = ParseSvgLength(xml.Attribute("ry"), vh);
      // One radius given stands for both.
      const float rxv = std::max(0.0f, rx.value_or(ry.value_or(0.0f)));
      const float ryv = std::max(0.0f, ry.value_or(rx.value_or(0.0f)));
      path.AddRoundRect(Length(xml, "x", vw), Length(xml, "y", vh), w, h, rxv, ryv);
    }
    else if (name == "circle")
    {
      const float r = Length(xml, "r", diagonal);
      if (!(r > 0.0f)) return;
      path.AddEllipse(Length(xml, "cx", vw), Length(xml, "cy", vh), r, r);
    }
    else if (name == "ellipse")
    {
      const float rx = Length(xml, "rx", vw);
      const float ry = Length(xml, "ry", vh);
      if (!(rx > 0.0f && ry > 0.0f)) return;
      path.AddEllipse(Length(xml, "cx", vw), Length(xml, "cy", vh), rx, ry);
    }
    else if (name == "line")
    {
      path.MoveTo(Length(xml, "x1", vw), Length(xml, "y1", vh));
      path.LineTo(Length(xml, "x2", vw), Length(xml, "y2", vh));
    }
    else if (name == "polyline" || name == "polygon")
    {
      const std::vector<Point> points = ParseSvgPoints(xml.Attribute("points"));
      path.AddPolygon(points.data(), static_cast<int>(points.size()), name == "polygon");
    }
    else
      return;
    if (path.Empty()) return;
    AddShape(std::move(path), style);
  }

  void AddShape(Path path, const Style& style)
  {
    SvgShape shape;
    PolylineSet outline;
    outline.Flatten(path, {}, 0.01f);
    shape.boxMin = outline.Empty() ? Point{} : outline.Min();
    shape.boxMax = outline.Empty() ? Point{} : outline.Max();
    shape.path = std::move(path);
    shape.transform = style.transform;
    shape.fill = Unresolved(style.fill, true);
    shape.stroke = Unresolved(style.stroke, false);
    shape.fillOpacity = style.fillOpacity * style.opacity;
    shape.strokeOpacity = style.strokeOpacity * style.opacity;
    shape.fillRule = style.fillRule;
    shape.strokeStyle = style.strokeStyle;
    if (shape.strokeStyle.width <= 0.0f) shape.stroke.kind = SvgPaint::Kind::None;
    mShapes.push_back(std::move(shape));
  }

  /** The paint with its gradient id remembered for resolving once every gradient is read. */
  SvgPaint Unresolved(const PaintSpec& spec, bool fill)
  {
    SvgPaint p;
    p.kind = spec.kind;
    p.color = spec.color;
    if (spec.kind == SvgPaint::Kind::Gradient)
      mPendingPaints.push_back({mShapes.size(), fill, spec.gradientId});
    return p;
  }

  void ReadGradient(const XmlReader& xml, bool radial)
  {
    SvgGradient g;
    g.radial = radial;
    g.userSpace = xml.Attribute("gradientUnits") == "userSpaceOnUse";
    if (const std::optional<Transform> t = ParseSvgTransform(xml.Attribute("gradientTransform")))
      g.transform = *t;
    const auto coordinate = [&](std::string_view name, float fallback, float reference)
    {
      const std::string_view text = xml.Attribute(name);
      if (text.empty()) return fallback;
      return ParseSvgLength(text, g.userSpace ? reference : 1.0f).value_or(fallback);
    };
    const float vw = mViewport.x;
    const float vh = mViewport.y;
    if (radial)
    {
      const float diagonal = std::sqrt((vw * vw + vh * vh) / 2.0f);
      g.start = {coordinate("cx", g.userSpace ? vw / 2 : 0.5f, vw),
                 coordinate("cy", g.userSpace ? vh / 2 : 0.5f, vh)};
      g.radius = coordinate("r", g.userSpace ? diagonal / 2 : 0.5f, diagonal);
      g.end = {coordinate("fx", g.start.x, vw), coordinate("fy", g.start.y, vh)};
    }
    else
    {
      g.start = {coordinate("x1", 0.0f, vw), coordinate("y1", 0.0f, vh)};
      g.end = {coordinate("x2", g.userSpace ? vw : 1.0f, vw), coordinate("y2", 0.0f, vh)};
    }
    mCurrentGradient = static_cast<int>(mGradients.size());
    mGradients.push_back(std::move(g));
    const std::string_view id = xml.Attribute("id");
    if (!id.empty()) mGradientIds.emplace(std::string(id), mCurrentGradient);
    std::string_view href = xml.Attribute("xlink:href");
    if (href.empty()) href = xml.Attribute("href");
    if (href.starts_with('#'))
      mStopSources.push_back({mCurrentGradient, std::string(href.substr(1))});
  }

  void ReadStop(const XmlReader& xml)
  {
    if (mCurrentGradient < 0) return;
    // stop-color and stop-opacity come as attributes or in the style attribute.
    std::string_view color = xml.Attribute("stop-color");
    std::string_view opacity = xml.Attribute("stop-opacity");
    ForEachDeclaration(xml.Attribute("style"),
                       [&](std::string_view name, std::string_view value)
                       {
                         if (name == "stop-color") color = value;
                         if (name == "stop-opacity") opacity = value;
                       });
    GradientStop stop;
    stop.offset = Fraction(ParseFractionOrPercent(xml.Attribute("offset")).value_or(0.0f));
    stop.color = ParseSvgColor(color).value_or(IColor{255, 0, 0, 0});
    float a = 1.0f;
    SvgScanner s(opacity);
    if (s.Number(a)) stop.color.A = static_cast<int>(std::lround(stop.color.A * Fraction(a)));
    mGradients[mCurrentGradient].stops.push_back(stop);
  }

  void ResolveGradients()
  {
    // A gradient without stops of its own takes those of the one it refers to.
    for (const auto& [target, sourceId] : mStopSources)
    {
      const auto source = mGradientIds.find(sourceId);
      if (source != mGradientIds.end() && mGradients[target].stops.empty())
        mGradients[target].stops = mGradients[source->second].stops;
    }
    for (const PendingPaint& p : mPendingPaints)
    {
      SvgPaint& paint = p.fill ? mShapes[p.shape].fill : mShapes[p.shape].stroke;
      const auto found = mGradientIds.find(p.gradientId);
      if (found == mGradientIds.end())
        paint.kind = SvgPaint::Kind::None;
      else
        paint.gradient = found->second;
    }
  }

  struct PendingPaint
  {
    std::size_t shape;
    bool fill;
    std::string gradientId;
  };

  std::vector<Level> mStack;
  std::vector<SvgShape> mShapes;
  std::vector<SvgGradient> mGradients;
  std::map<std::string, int, std::less<>> mGradientIds;
  std::vector<std::pair<int, std::string>> mStopSources;
  std::vector<PendingPaint> mPendingPaints;
  int mCurrentGradient = -1;
  float mWidth = 0.0f;
  float mHeight = 0.0f;
  Point mViewport;
};
} // namespace

SvgPicture ReadSvg(std::string_view text)
{
  return SvgDocumentReader().Read(text);
}

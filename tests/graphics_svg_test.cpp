// SVG pictures: every element kind draws the same pixels as the equivalent path drawn directly;
// values, gradients, transforms and malformed documents.

#include "graphics/canvas.h"
#include "graphics/pixel_format.h"
#include "graphics/stable_math.h"
#include "graphics/svg_reader.h"
#include "graphics/svg_values.h"

#include "support/graphics_measure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace
{
constexpr int kSize = 40;

std::string Document(const std::string& body)
{
  return "<?xml version=\"1.0\"?>\n<!-- artwork -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">" +
         body + "</svg>";
}

PixelBuffer DrawPicture(const SvgPicture& picture, const Transform& t = {})
{
  PixelBuffer buffer(kSize, kSize);
  Canvas canvas(buffer);
  picture.Draw(canvas, t);
  return buffer;
}

/** Largest difference of any channel of any pixel. */
int MaxDifference(const PixelBuffer& a, const PixelBuffer& b)
{
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(
            worst, std::abs(int((a.At(x, y) >> shift) & 0xFF) - int((b.At(x, y) >> shift) & 0xFF)));
  return worst;
}

const IColor kRed{255, 255, 0, 0};
} // namespace

TEST(SvgReader, EachElementDrawsLikeItsPath)
{
  const struct
  {
    const char* element;
    std::function<void(Path&)> build;
    bool stroked; // stroke width 2 in red instead of a red fill
  } cases[] = {
      {"<rect x='5' y='6' width='20' height='12' fill='#f00'/>",
       [](Path& p) { p.AddRect(5, 6, 20, 12); }, false},
      {"<rect x='5' y='6' width='20' height='12' rx='4' fill='red'/>",
       [](Path& p) { p.AddRoundRect(5, 6, 20, 12, 4, 4); }, false},
      {"<circle cx='20' cy='18' r='11.5' fill='rgb(255,0,0)'/>",
       [](Path& p) { p.AddEllipse(20, 18, 11.5f, 11.5f); }, false},
      {"<ellipse cx='20' cy='18' rx='15' ry='7' style='fill:#ff0000'/>",
       [](Path& p) { p.AddEllipse(20, 18, 15, 7); }, false},
      {"<line x1='3' y1='4' x2='35' y2='30' stroke='red' stroke-width='2'/>",
       [](Path& p)
       {
         p.MoveTo(3, 4);
         p.LineTo(35, 30);
       },
       true},
      {"<polyline points='3,4 30,8 12,30' fill='none' stroke='red' stroke-width='2'/>",
       [](Path& p)
       {
         const Point pts[] = {{3, 4}, {30, 8}, {12, 30}};
         p.AddPolygon(pts, 3, false);
       },
       true},
      {"<polygon points='3,4 30,8 12,30' fill='red'/>",
       [](Path& p)
       {
         const Point pts[] = {{3, 4}, {30, 8}, {12, 30}};
         p.AddPolygon(pts, 3, true);
       },
       false},
      {"<path d='M5 5 h20 v10 H5 z m2 20 l10 0 l-5 8 Z' fill='red'/>",
       [](Path& p)
       {
         const Point a[] = {{5, 5}, {25, 5}, {25, 15}, {5, 15}};
         const Point b[] = {{7, 25}, {17, 25}, {12, 33}};
         p.AddPolygon(a, 4, true);
         p.AddPolygon(b, 3, true);
       },
       false},
      {"<path d='M4 30 C4 10 36 10 36 30 S20 38 4 30' fill='red'/>",
       [](Path& p)
       {
         p.MoveTo(4, 30);
         p.CubicTo(4, 10, 36, 10, 36, 30);
         p.CubicTo(36, 50, 20, 38, 4, 30);
       },
       false},
      {"<path d='M4 20 Q20 0 36 20 T4 20' fill='red'/>",
       [](Path& p)
       {
         p.MoveTo(4, 20);
         p.QuadTo(20, 0, 36, 20);
         p.QuadTo(52, 40, 4, 20);
       },
       false},
      {"<path d='M6 20 A14 10 30 1 1 34 20 Z m4 10 a6 4 0 0 0 12 0 z' fill='red'/>",
       [](Path& p)
       {
         p.MoveTo(6, 20);
         p.ArcTo(14, 10, 30, true, true, 34, 20);
         p.Close();
         p.MoveTo(10, 30);
         p.ArcTo(6, 4, 0, false, false, 22, 30);
         p.Close();
       },
       false},
      {"<path d='M5,5L35,5,35,35' fill='none' stroke='#F00' stroke-width='2' "
       "stroke-linejoin='round' stroke-linecap='round'/>",
       [](Path& p)
       {
         p.MoveTo(5, 5);
         p.LineTo(35, 5);
         p.LineTo(35, 35);
       },
       true},
  };
  for (const auto& c : cases)
  {
    const SvgPicture picture = ReadSvg(Document(c.element));
    ASSERT_EQ(picture.Shapes().size(), 1u) << c.element;
    Path expected;
    c.build(expected);
    PixelBuffer direct(kSize, kSize);
    Canvas canvas(direct);
    if (c.stroked)
    {
      StrokeStyle style = picture.Shapes()[0].strokeStyle;
      EXPECT_EQ(style.width, 2.0f);
      canvas.StrokePath(expected, style, Paint::Solid(kRed));
    }
    else
      canvas.FillPath(expected, Paint::Solid(kRed));
    const PixelBuffer drawn = DrawPicture(picture);
    EXPECT_GT(TotalAlpha(drawn), 10.0) << c.element;
    EXPECT_LE(MaxDifference(drawn, direct), 1) << c.element;
  }
}

TEST(SvgReader, SizeComesFromWidthAndHeightOrTheViewBox)
{
  const struct
  {
    const char* root;
    float width;
    float height;
  } cases[] = {
      {"<svg width='45' height='45'>", 45, 45},
      {"<svg width='45px' height='30pt'>", 45, 30},
      {"<svg viewBox='0 0 50 240'>", 50, 240},
      {"<svg width='1in' height='2.54cm' viewBox='0 0 10 10'>", 72, 72},
      {"<svg>", 0, 0},
  };
  for (const auto& c : cases)
  {
    const SvgPicture p = ReadSvg(std::string(c.root) + "</svg>");
    EXPECT_NEAR(p.Width(), c.width, 1e-3) << c.root;
    EXPECT_NEAR(p.Height(), c.height, 1e-3) << c.root;
  }
}

TEST(SvgReader, ViewBoxAndGroupTransformsPlaceShapes)
{
  // A view box at half resolution and nested group transforms: the square lands at (10, 8) with
  // side 8 in picture pixels.
  const SvgPicture picture =
      ReadSvg("<svg width='40' height='40' viewBox='0 0 20 20'><g transform='translate(1,2)'>"
              "<g transform='matrix(1 0 0 1 2 0) scale(2)'><rect x='1' y='1' width='2' height='2' "
              "fill='red'/></g></g></svg>");
  const PixelBuffer drawn = DrawPicture(picture);
  PixelBuffer direct(kSize, kSize);
  Canvas(direct).FillRect(kRed, IRECT(10, 8, 18, 16));
  EXPECT_EQ(MaxDifference(drawn, direct), 0);
}

TEST(SvgReader, RotateAndSkewMatchTheirMatrices)
{
  const SvgPicture a = ReadSvg(Document("<rect x='10' y='10' width='14' height='6' fill='red' "
                                        "transform='rotate(30 17 13) skewX(10)'/>"));
  const SinCos r = StableSinCosDegrees(30);
  const SinCos k = StableSinCosDegrees(10);
  Path p;
  p.AddRect(10, 10, 14, 6);
  p.ApplyTransform(Transform::Translation(17, 13) *
                   Transform{float(r.cos), float(r.sin), float(-r.sin), float(r.cos), 0, 0} *
                   Transform::Translation(-17, -13) * Transform::SkewX(float(k.sin / k.cos)));
  PixelBuffer direct(kSize, kSize);
  Canvas(direct).FillPath(p, Paint::Solid(kRed));
  EXPECT_LE(MaxDifference(DrawPicture(a), direct), 1);
}

TEST(SvgPicture, PlacementFitsAndTurns)
{
  // A 20 x 10 bar: fitted into 40 x 40 it is scaled by 2 at the top-left corner; turned a
  // quarter clockwise about the centre of a 40 x 40 box, it stands upright there.
  const SvgPicture bar =
      ReadSvg("<svg width='20' height='10'><rect width='20' height='10' fill='red'/></svg>");
  PixelBuffer fitted(kSize, kSize);
  Canvas(fitted).FillRect(kRed, IRECT(0, 0, 40, 20));
  EXPECT_EQ(MaxDifference(DrawPicture(bar, bar.FitTransform(IRECT(0, 0, 40, 40))), fitted), 0);
  PixelBuffer upright(kSize, kSize);
  Canvas(upright).FillRect(kRed, IRECT(10, 0, 30, 40));
  EXPECT_LE(MaxDifference(DrawPicture(bar, bar.RotatedTransform(20, 20, 40, 40, 90)), upright), 1);
}

TEST(SvgReader, OpacitiesMultiply)
{
  // Group opacity 0.5 and fill-opacity 0.5 on red: alpha 64 inside.
  const SvgPicture picture =
      ReadSvg(Document("<g opacity='0.5'><rect x='0' y='0' width='40' height='40' fill='red' "
                       "fill-opacity='0.5'/></g>"));
  const IColor c = pixel::ToColor(DrawPicture(picture).At(20, 20));
  EXPECT_EQ(c.A, 64);
  EXPECT_EQ(c.R, 255);
}

TEST(SvgReader, HiddenAndDefinitionsDrawNothing)
{
  const SvgPicture picture = ReadSvg(Document(
      "<defs><rect width='10' height='10'/></defs><rect width='5' height='5' display='none'/>"
      "<g style='visibility:hidden'><circle r='3'/></g><title>x</title>"));
  EXPECT_TRUE(picture.Empty());
}

TEST(SvgReader, LinearGradientRunsAcrossTheShapesBox)
{
  // Bounding-box units from red to blue, and user units placed on the same box: one picture.
  for (const char* units : {"x1='0' y1='0' x2='1' y2='0'", "x1='0%' x2='100%'",
                            "gradientUnits='userSpaceOnUse' x1='4' y1='0' x2='36' y2='0'"})
  {
    const SvgPicture picture = ReadSvg(Document(
        std::string("<defs><linearGradient id='g' ") + units +
        "><stop offset='0' stop-color='#ff0000'/><stop offset='1' style='stop-color:#0000ff'/>"
        "</linearGradient></defs><rect x='4' y='4' width='32' height='32' fill='url(#g)'/>"));
    const PixelBuffer drawn = DrawPicture(picture);
    const IColor left = pixel::ToColor(drawn.At(4, 20));
    const IColor middle = pixel::ToColor(drawn.At(20, 20));
    const IColor right = pixel::ToColor(drawn.At(35, 20));
    EXPECT_GE(left.R, 245) << units;
    EXPECT_LE(left.B, 10) << units;
    EXPECT_NEAR(middle.R, 128, 6) << units;
    EXPECT_NEAR(middle.B, 128, 6) << units;
    EXPECT_GE(right.B, 245) << units;
  }
}

TEST(SvgReader, RadialGradientStopsWithOpacityAndInheritedStops)
{
  const SvgPicture picture =
      ReadSvg(Document("<radialGradient id='base'><stop offset='0' stop-color='white'/>"
                       "<stop offset='100%' stop-color='white' stop-opacity='0'/></radialGradient>"
                       "<radialGradient id='g' xlink:href='#base' cx='0.5' cy='0.5' r='0.5'/>"
                       "<circle cx='20' cy='20' r='16' fill='url(#g)'/>"));
  ASSERT_EQ(picture.Shapes().size(), 1u);
  const PixelBuffer drawn = DrawPicture(picture);
  EXPECT_GE(pixel::Alpha(drawn.At(20, 20)), 235u); // the pixel centre is 0.7 from the centre
  EXPECT_NEAR(pixel::Alpha(drawn.At(28, 20)), 128, 10);
  EXPECT_LE(pixel::Alpha(drawn.At(35, 20)), 12u);
}

TEST(SvgReader, UnknownGradientReferenceDrawsNothing)
{
  const SvgPicture picture =
      ReadSvg(Document("<rect width='10' height='10' fill='url(#missing)'/>"));
  EXPECT_EQ(TotalAlpha(DrawPicture(picture)), 0.0);
}

TEST(SvgReader, MalformedDocumentsGiveWhatWasReadBeforeTheFault)
{
  const struct
  {
    std::string text;
    std::size_t shapes;
  } cases[] = {
      {"", 0},
      {"<svg", 0},
      {"<html><rect width='5' height='5'/></html>", 0},
      {"<svg width='10' height='10'><rect width='5' height='5'/><rect width='5' height", 1},
      {"<svg><rect width='5' height='5'/><path d='M1 1 L5 5 L'/></svg>", 2},
      {"<svg><path d='L5 5'/><path d='5 5'/><path d='M1'/></svg>", 1},
      {"<svg><rect width='-5' height='5'/><circle r='0'/><ellipse rx='3'/></svg>", 0},
      {"<svg><g><g></svg><rect width='5' height='5'/>", 0},
      {"<svg><rect width='5' height='5' fill='#12'/></svg>", 1},
      {"<svg><rect width='5' height='5' transform='rotate(' fill='red'/></svg>", 1},
      {"<svg><!-- <rect width='5' height='5'/> --><![CDATA[ <rect/> ]]></svg>", 0},
  };
  for (const auto& c : cases)
  {
    const SvgPicture picture = ReadSvg(c.text);
    EXPECT_EQ(picture.Shapes().size(), c.shapes) << c.text;
    DrawPicture(picture); // never a fault, whatever was read
  }
}

TEST(SvgValues, Colours)
{
  const struct
  {
    const char* text;
    std::optional<IColor> color;
  } cases[] = {
      {"#fff", IColor{255, 255, 255, 255}},
      {"#12aB9c", IColor{255, 0x12, 0xAB, 0x9C}},
      {" rgb(10, 20,30) ", IColor{255, 10, 20, 30}},
      {"rgb(100%,50%,0%)", IColor{255, 255, 128, 0}},
      {"rgba(0,0,255,0.5)", IColor{128, 0, 0, 255}},
      {"Silver", IColor{255, 192, 192, 192}},
      {"none", std::nullopt},
      {"#12345", std::nullopt},
      {"rgb(1,2)", std::nullopt},
      {"#ggg", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseSvgColor(c.text), c.color) << c.text;
}

TEST(SvgValues, LengthsAt72Dpi)
{
  const struct
  {
    const char* text;
    std::optional<float> pixels;
  } cases[] = {
      {"12", 12.0f},
      {"12px", 12.0f},
      {"12pt", 12.0f},
      {"1in", 72.0f},
      {"2.54cm", 72.0f},
      {"25.4mm", 72.0f},
      {"50%", 20.0f},
      {"-1.5e1", -15.0f},
      {"1e", std::nullopt},
      {"px", std::nullopt},
      {"3 furlongs", std::nullopt},
  };
  for (const auto& c : cases)
  {
    const std::optional<float> v = ParseSvgLength(c.text, 40.0f);
    ASSERT_EQ(v.has_value(), c.pixels.has_value()) << c.text;
    if (v)
    {
      EXPECT_NEAR(*v, *c.pixels, 1e-4) << c.text;
    }
  }
}

TEST(SvgValues, NumbersWithoutSeparators)
{
  // "0.5.5" is two numbers, "-1-2" too, and arc flags need no separators.
  SvgScanner s("0.5.5-1-2e1,3 10");
  float v[6];
  for (float& x : v)
    ASSERT_TRUE(s.Number(x));
  EXPECT_EQ(v[0], 0.5f);
  EXPECT_EQ(v[1], 0.5f);
  EXPECT_EQ(v[2], -1.0f);
  EXPECT_EQ(v[3], -20.0f);
  EXPECT_EQ(v[4], 3.0f);
  EXPECT_EQ(v[5], 10.0f);
  EXPECT_TRUE(s.AtEnd());

  Path compact;
  ParseSvgPathData("M0 0a5 5 0 105 5", compact);
  Path spaced;
  ParseSvgPathData("M 0 0 a 5 5 0 1 0 5 5", spaced);
  EXPECT_EQ(compact.Points(), spaced.Points());
  EXPECT_GT(compact.Points().size(), 4u);
}

// Strokes against their exact areas: width, caps, joins, the miter limit and rectangle outlines.

#include "graphics/canvas.h"
#include "graphics/stable_math.h"

#include "support/graphics_measure.h"

#include <gtest/gtest.h>

namespace
{
const IColor kWhite{255, 255, 255, 255};

double StrokedArea(const Path& path, const StrokeStyle& style, int size = 64)
{
  PixelBuffer buffer(size, size);
  Canvas(buffer).StrokePath(path, style, Paint::Solid(kWhite));
  return TotalAlpha(buffer);
}

/** Round parts are flattened to within the canvas tolerance, inside the true circle. */
double RoundLoss(double radius, double turns)
{
  return 2 * kPi * radius * turns * Canvas::kTolerance;
}
} // namespace

TEST(Stroke, LineCoversItsWidthAcross)
{
  for (const float width : {1.0f, 1.25f, 2.5f, 4.0f})
  {
    PixelBuffer buffer(40, 40);
    Canvas(buffer).DrawLine(kWhite, 5, 20.3f, 35, 20.3f, {}, width);
    EXPECT_NEAR(ColumnAlpha(buffer, 20), width, 2.0 / 255) << width;
    // Butt ends: the line covers nothing beyond its end points.
    EXPECT_EQ(ColumnAlpha(buffer, 4), 0.0) << width;
    EXPECT_EQ(ColumnAlpha(buffer, 35), 0.0) << width;
  }
}

TEST(Stroke, TurnedLineCoversLengthTimesWidth)
{
  for (const float degrees : {0.0f, 30.0f, 45.0f, 100.0f})
  {
    const SinCos d = StableSinCosDegrees(degrees);
    Path line;
    line.MoveTo(32 - 10 * float(d.cos), 32 - 10 * float(d.sin));
    line.LineTo(32 + 10 * float(d.cos), 32 + 10 * float(d.sin));
    StrokeStyle style;
    style.width = 3;
    EXPECT_NEAR(StrokedArea(line, style), 60.0, 0.15) << degrees;
  }
}

TEST(Stroke, CapsAddTheirShapeAtBothEnds)
{
  const float length = 20;
  const float w = 6;
  Path line;
  line.MoveTo(20, 30);
  line.LineTo(20 + length, 30);
  const struct
  {
    LineCap cap;
    double area;
    double tolerance;
  } cases[] = {
      {LineCap::Butt, length * w, 0.05},
      {LineCap::Square, (length + w) * w, 0.05},
      {LineCap::Round, length * w + kPi * (w / 2) * (w / 2), RoundLoss(w / 2, 1)},
  };
  for (const auto& c : cases)
  {
    StrokeStyle style;
    style.width = w;
    style.cap = c.cap;
    EXPECT_NEAR(StrokedArea(line, style), c.area, c.tolerance) << int(c.cap);
  }
}

TEST(Stroke, JoinsFillTheOuterCorner)
{
  // A right angle at a pixel corner, width 4: two 20 x 4 arms sharing a 2 x 2 square inside
  // the corner, plus the join's piece outside it.
  Path corner;
  corner.MoveTo(10, 10);
  corner.LineTo(30, 10);
  corner.LineTo(30, 30);
  const double arms = 2 * 20 * 4 - 2 * 2;
  const struct
  {
    LineJoin join;
    double extra;
    double tolerance;
  } cases[] = {
      {LineJoin::Miter, 4.0, 0.05},
      {LineJoin::Bevel, 2.0, 0.05},
      {LineJoin::Round, kPi, RoundLoss(2, 0.25) + 0.05},
  };
  for (const auto& c : cases)
  {
    StrokeStyle style;
    style.width = 4;
    style.join = c.join;
    EXPECT_NEAR(StrokedArea(corner, style), arms + c.extra, c.tolerance) << int(c.join);
  }
}

TEST(Stroke, SharpCornersBeyondTheMiterLimitAreBevelled)
{
  // A 20-degree turn back has a miter 5.8 widths long: beyond a limit of 4, within 10.
  Path sharp;
  sharp.MoveTo(10, 30);
  sharp.LineTo(50, 30);
  const SinCos d = StableSinCosDegrees(20);
  sharp.LineTo(50 - 40 * float(d.cos), 30 + 40 * float(d.sin));
  StrokeStyle style;
  style.width = 2;
  style.join = LineJoin::Bevel;
  const double bevel = StrokedArea(sharp, style);
  style.join = LineJoin::Miter;
  style.miterLimit = 4;
  EXPECT_NEAR(StrokedArea(sharp, style), bevel, 1e-9);
  style.miterLimit = 10;
  EXPECT_GT(StrokedArea(sharp, style), bevel + 1.0);
}

TEST(Stroke, RectangleOutlineIsCentredOnTheEdges)
{
  // Half-covered edge pixels for odd thicknesses: the corners must not count twice.
  for (const float thickness : {1.0f, 2.0f, 3.0f})
  {
    PixelBuffer buffer(64, 64);
    Canvas(buffer).DrawRect(kWhite, IRECT(10, 12, 50, 40), {}, thickness);
    const double outer = (40 + thickness) * (28 + thickness);
    const double inner = (40 - thickness) * (28 - thickness);
    // Each edge pixel's coverage is rounded to 1/255.
    const double edgePixels =
        2 * (40 + thickness + 28 + thickness) + 2 * (40 - thickness + 28 - thickness);
    EXPECT_NEAR(TotalAlpha(buffer), outer - inner, edgePixels * 0.5 / 255 + 1e-3) << thickness;
  }
}

TEST(Stroke, ScaleWidensTheStroke)
{
  PixelBuffer buffer(40, 40);
  Canvas canvas(buffer);
  canvas.SetTransform(Transform::Scaling(2, 2));
  canvas.DrawLine(kWhite, 2, 10, 18, 10, {}, 1.25f);
  EXPECT_NEAR(ColumnAlpha(buffer, 20), 2.5, 2.0 / 255);
}

TEST(Stroke, ClosedCurvesAreRings)
{
  // A circle's stroke covers 2 pi r w and leaves its inside empty; a dot after it in the same
  // path keeps only its own cap.
  for (const float width : {1.0f, 1.5f, 4.0f})
  {
    Path circle;
    circle.AddEllipse(30, 30, 20, 20);
    circle.MoveTo(58, 58);
    circle.LineTo(58, 58);
    StrokeStyle style;
    style.width = width;
    style.cap = LineCap::Square;
    PixelBuffer buffer(64, 64);
    Canvas(buffer).StrokePath(circle, style, Paint::Solid(kWhite));
    EXPECT_NEAR(TotalAlpha(buffer), 2 * kPi * 20 * width + width * width, 2 * RoundLoss(20, 1))
        << width;
    EXPECT_EQ(pixel::Alpha(buffer.At(30, 30)), 0u);
  }
}

TEST(Stroke, LonePointsShowOnlyTheirCaps)
{
  Path dot;
  dot.MoveTo(20, 20);
  dot.LineTo(20, 20);
  StrokeStyle style;
  style.width = 6;
  EXPECT_EQ(StrokedArea(dot, style), 0.0);
  style.cap = LineCap::Square;
  EXPECT_NEAR(StrokedArea(dot, style), 36.0, 0.05);
  style.cap = LineCap::Round;
  EXPECT_NEAR(StrokedArea(dot, style), kPi * 9, RoundLoss(3, 1));
}

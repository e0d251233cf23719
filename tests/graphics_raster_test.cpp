// The rasteriser and compositor against exact coverage: areas, edges, fill rules and clipping.

#include "graphics/canvas.h"
#include "graphics/pixel_format.h"
#include "graphics/stable_math.h"

#include "support/graphics_measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const IColor kWhite{255, 255, 255, 255};

/** A square of side s centred on (cx, cy), turned by degrees. */
Path TurnedSquare(float cx, float cy, float s, float degrees)
{
  Path p;
  p.AddRect(-s / 2, -s / 2, s, s);
  p.ApplyTransform(Transform::Translation(cx, cy) * Transform::Rotation(degrees));
  return p;
}
} // namespace

TEST(Rasterizer, TurnedSquareCoversItsArea)
{
  for (const float degrees : {0.0f, 7.0f, 30.0f, 45.0f, 71.5f})
    for (const float side : {3.0f, 10.3f, 17.0f})
    {
      PixelBuffer buffer(32, 32);
      Canvas canvas(buffer);
      canvas.FillPath(TurnedSquare(15.3f, 16.1f, side, degrees), Paint::Solid(kWhite));
      // Coverage is quantised to 1/255 per pixel, so the edge pixels add up to that much error.
      const double edgePixels = 4.0 * (side + 2.0) * 1.5;
      EXPECT_NEAR(TotalAlpha(buffer), side * side, edgePixels * 0.5 / 255 + 1e-3)
          << degrees << " deg, side " << side;
    }
}

TEST(Rasterizer, EdgesInsidePixelsCoverTheirFraction)
{
  // Rectangle from x = 2.25 to 5.5 and y = 1.75 to 3: every pixel's alpha is its exact overlap.
  PixelBuffer buffer(8, 6);
  Canvas canvas(buffer);
  canvas.FillRect(kWhite, IRECT(2.25f, 1.75f, 5.5f, 3.0f));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
    {
      const double ox = std::max(0.0, std::min(x + 1.0, 5.5) - std::max(double(x), 2.25));
      const double oy = std::max(0.0, std::min(y + 1.0, 3.0) - std::max(double(y), 1.75));
      EXPECT_NEAR(pixel::Alpha(buffer.At(x, y)), ox * oy * 255, 0.51) << x << "," << y;
    }
}

TEST(Rasterizer, FillRulesDifferOnlyInsideTheInnerSquare)
{
  // Two squares wound the same way: non-zero fills the inner one, even-odd leaves it empty.
  Path nested;
  nested.AddRect(2, 2, 12, 12);
  nested.AddRect(6, 6, 4, 4);
  PixelBuffer nonZero(16, 16);
  PixelBuffer evenOdd(16, 16);
  Canvas(nonZero).FillPath(nested, Paint::Solid(kWhite), FillRule::NonZero);
  Canvas(evenOdd).FillPath(nested, Paint::Solid(kWhite), FillRule::EvenOdd);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
    {
      const bool outer = x >= 2 && x < 14 && y >= 2 && y < 14;
      const bool inner = x >= 6 && x < 10 && y >= 6 && y < 10;
      EXPECT_EQ(pixel::Alpha(nonZero.At(x, y)), outer ? 255u : 0u) << x << "," << y;
      EXPECT_EQ(pixel::Alpha(evenOdd.At(x, y)), outer && !inner ? 255u : 0u) << x << "," << y;
    }
}

TEST(Rasterizer, OppositeWindingCutsAHoleWithEitherRule)
{
  Path ring;
  ring.AddRect(2, 2, 12, 12); // clockwise
  const Point hole[] = {{6, 6}, {6, 10}, {10, 10}, {10, 6}};
  ring.AddPolygon(hole, 4, true); // anticlockwise
  for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd})
  {
    PixelBuffer buffer(16, 16);
    Canvas(buffer).FillPath(ring, Paint::Solid(kWhite), rule);
    EXPECT_EQ(pixel::Alpha(buffer.At(8, 8)), 0u);
    EXPECT_EQ(pixel::Alpha(buffer.At(3, 8)), 255u);
  }
}

TEST(Rasterizer, ClipKeepsPixelsOutsideUntouchedAndInsideAsUnclipped)
{
  const Path shape = TurnedSquare(10, 10, 14, 20);
  PixelBuffer full(20, 20);
  Canvas(full).FillPath(shape, Paint::Solid(kWhite));
  PixelBuffer clipped(20, 20);
  Canvas canvas(clipped);
  canvas.SetClip({5, 3, 12, 17});
  canvas.FillPath(shape, Paint::Solid(kWhite));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
    {
      const bool inside = x >= 5 && x < 12 && y >= 3 && y < 17;
      EXPECT_EQ(clipped.At(x, y), inside ? full.At(x, y) : 0u) << x << "," << y;
    }
}

TEST(Rasterizer, ShapesPartlyOutsideTheBufferKeepTheirCoverageInside)
{
  // A circle of radius 10 centred on the buffer's left edge: half of it shows. Flattening
  // keeps the outline within the canvas tolerance of the curve.
  PixelBuffer buffer(12, 24);
  Canvas(buffer).FillEllipse(kWhite, 0.0f, 12.0f, 10.0f, 10.0f);
  EXPECT_NEAR(TotalAlpha(buffer), kPi * 100 / 2, kPi * 10 * Canvas::kTolerance);
}

TEST(Rasterizer, EllipseCoversItsArea)
{
  PixelBuffer buffer(40, 30);
  Canvas(buffer).FillEllipse(kWhite, 20.3f, 14.6f, 15.0f, 9.5f);
  const double perimeter = 2 * kPi * std::sqrt((15.0 * 15.0 + 9.5 * 9.5) / 2);
  EXPECT_NEAR(TotalAlpha(buffer), kPi * 15.0 * 9.5, perimeter * Canvas::kTolerance);
}

TEST(Rasterizer, DrawScaleMultipliesEveryCoordinate)
{
  // The same rectangle at scale 2 covers four times the area, at twice the position.
  PixelBuffer buffer(40, 40);
  Canvas canvas(buffer);
  canvas.SetTransform(Transform::Scaling(2, 2));
  canvas.FillRect(kWhite, IRECT(3, 4, 8.5f, 10));
  EXPECT_NEAR(TotalAlpha(buffer), 5.5 * 6 * 4, 1e-3);
  EXPECT_EQ(pixel::Alpha(buffer.At(6, 8)), 255u);
  EXPECT_EQ(pixel::Alpha(buffer.At(5, 8)), 0u);
  EXPECT_EQ(pixel::Alpha(buffer.At(16, 19)), 255u);
  EXPECT_EQ(pixel::Alpha(buffer.At(17, 19)), 0u);
}

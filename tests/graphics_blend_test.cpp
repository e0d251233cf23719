// Blending: source-over and Add with coverage and opacity, on exact premultiplied arithmetic.

#include "graphics/canvas.h"
#include "graphics/pixel_format.h"
#include "graphics/row_blender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** A 1 x 1 buffer holding dst after filling it with src through blend. */
IColor Blended(const IColor& dst, const IColor& src, const IBlend& blend)
{
  PixelBuffer buffer(1, 1);
  buffer.Fill(pixel::FromColor(dst));
  Canvas(buffer).FillRect(src, IRECT(0, 0, 1, 1), blend);
  return pixel::ToColor(buffer.At(0, 0));
}

void ExpectColorNear(const IColor& actual, double a, double r, double g, double b, double within)
{
  EXPECT_NEAR(actual.A, a, within);
  EXPECT_NEAR(actual.R, r, within);
  EXPECT_NEAR(actual.G, g, within);
  EXPECT_NEAR(actual.B, b, within);
}
} // namespace

TEST(Blend, SourceOverOnAnOpaqueBackground)
{
  const IColor background{255, 40, 80, 120};
  const struct
  {
    IColor src;
    float weight;
  } cases[] = {
      {{255, 200, 100, 0}, 1.0f},    {{128, 200, 100, 0}, 1.0f}, {{255, 200, 100, 0}, 0.25f},
      {{191, 255, 255, 255}, 0.25f}, {{0, 255, 255, 255}, 1.0f}, {{255, 10, 20, 30}, 0.0f},
  };
  for (const auto& c : cases)
  {
    const double a = c.src.A / 255.0 * c.weight;
    const IColor out = Blended(background, c.src, IBlend(EBlend::SrcOver, c.weight));
    ExpectColorNear(out, 255, c.src.R * a + background.R * (1 - a),
                    c.src.G * a + background.G * (1 - a), c.src.B * a + background.B * (1 - a),
                    1.0);
  }
}

TEST(Blend, AddBrightensAnOpaqueBackgroundByTheWeightedSource)
{
  // The keyboard's pressed keys: white at alpha 50 and 96 added to the picture.
  const struct
  {
    IColor dst;
    IColor src;
    float weight;
  } cases[] = {
      {{255, 40, 80, 120}, {50, 255, 255, 255}, 1.0f},
      {{255, 40, 80, 120}, {96, 255, 255, 255}, 1.0f},
      {{255, 200, 240, 250}, {96, 255, 255, 255}, 1.0f}, // held at white
      {{255, 40, 80, 120}, {96, 255, 255, 255}, 0.25f},
      {{255, 0, 0, 0}, {255, 10, 20, 30}, 1.0f},
  };
  for (const auto& c : cases)
  {
    const double a = c.src.A / 255.0 * c.weight;
    const IColor out = Blended(c.dst, c.src, IBlend(EBlend::Add, c.weight));
    ExpectColorNear(out, 255, std::min(255.0, c.dst.R + c.src.R * a),
                    std::min(255.0, c.dst.G + c.src.G * a), std::min(255.0, c.dst.B + c.src.B * a),
                    1.0);
  }
}

TEST(Blend, AddOnATransparentDestinationGivesTheWeightedSource)
{
  const IColor out = Blended({0, 0, 0, 0}, {128, 255, 0, 0}, IBlend(EBlend::Add, 1.0f));
  ExpectColorNear(out, 128, 255, 0, 0, 1.0);
}

TEST(Blend, CoverageWeightsTheSourceLikeOpacity)
{
  // Half a pixel covered at full opacity equals a whole pixel at half opacity.
  PixelBuffer half(1, 1);
  half.Fill(pixel::FromColor({255, 0, 0, 0}));
  Canvas(half).FillRect({255, 255, 255, 255}, IRECT(0, 0, 0.5f, 1));
  PixelBuffer weighted(1, 1);
  weighted.Fill(pixel::FromColor({255, 0, 0, 0}));
  Canvas(weighted).FillRect({255, 255, 255, 255}, IRECT(0, 0, 1, 1), IBlend(EBlend::SrcOver, 0.5f));
  EXPECT_EQ(half.At(0, 0), weighted.At(0, 0));
  EXPECT_EQ(pixel::Red(half.At(0, 0)), 128u);
}

TEST(Blend, PremultipliedWordsRoundTripOpaqueAndClearColours)
{
  for (const IColor c : {IColor{255, 1, 2, 3}, IColor{255, 255, 128, 0}, IColor{0, 0, 0, 0}})
    EXPECT_EQ(pixel::ToColor(pixel::FromColor(c)), c);
  EXPECT_EQ(pixel::FromColor({128, 255, 255, 255}), 0x80808080u);
  EXPECT_EQ(pixel::FromColor({300, -5, 255, 0}), 0xFF00FF00u); // channels held to 0..255
}

TEST(Blend, WholeRowsMatchThePixelFormulas)
{
  // Rows long enough for the four-pixel path and its remainder, against one pixel at a time.
  constexpr int kCount = 37;
  std::vector<uint32_t> src(kCount);
  std::vector<uint32_t> background(kCount);
  std::vector<uint8_t> coverage(kCount);
  for (int i = 0; i < kCount; ++i)
  {
    const int a = (i * 53) % 256;
    src[i] = pixel::FromColor({a, (i * 31) % 256, 255 - a, (i * 7) % 256});
    background[i] = pixel::FromColor({(i * 97) % 256, (i * 13) % 256, (i * 101) % 256, 200});
    coverage[i] = uint8_t(i % 3 == 0 ? 255 : (i * 71) % 256);
  }
  for (const EBlend method : {EBlend::SrcOver, EBlend::Add})
    for (const uint32_t weight : {255u, 64u, 0u})
      for (const bool covered : {true, false})
      {
        const uint8_t* cov = covered ? coverage.data() : nullptr;
        std::vector<uint32_t> rows = background;
        std::vector<uint32_t> solid = background;
        BlendRow(rows.data(), src.data(), cov, kCount, method, weight);
        BlendSolidRow(solid.data(), src[5], cov, kCount, method, weight);
        for (int i = 0; i < kCount; ++i)
        {
          const uint32_t f = pixel::Div255((covered ? coverage[i] : 255u) * weight);
          const auto expected = [&](uint32_t s)
          {
            s = pixel::Scale(s, f);
            return method == EBlend::Add ? pixel::Add(s, background[i])
                                         : pixel::SourceOver(s, background[i]);
          };
          EXPECT_EQ(rows[i], expected(src[i])) << i << " weight " << weight;
          EXPECT_EQ(solid[i], expected(src[5])) << i << " weight " << weight;
        }
      }
}

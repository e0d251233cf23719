// Images: PNG decoding to premultiplied pixels, drawing at a size (box-filtered when shrinking,
// bilinear when enlarging), turned drawing with mipmaps, and the per-process scaled copies.

#include "graphics/canvas.h"
#include "graphics/image.h"
#include "graphics/pixel_format.h"
#include "graphics/scaled_image_cache.h"

#include "graphics/png_writer.h"
#include "support/graphics_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** An image whose pixel (x, y) is colour(x, y). */
template <class Colour>
Image MakeImage(int w, int h, Colour colour)
{
  PixelBuffer pixels(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.Row(y)[x] = colour(x, y);
  return Image(std::move(pixels));
}

uint32_t Grey(uint32_t v)
{
  return pixel::Pack(255, v, v, v);
}
} // namespace

TEST(Image, PngDecodesToPremultipliedPixels)
{
  const std::vector<uint8_t> rgba = {255, 0,  0,  255, 0,   255, 0,   128,
                                     10,  20, 30, 0,   255, 255, 255, 255};
  const std::optional<Image> image = Image::FromPng(EncodePng(rgba, 2, 2));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 2);
  EXPECT_EQ(image->Height(), 2);
  EXPECT_EQ(image->Pixels().At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image->Pixels().At(1, 0), 0x80008000u);
  EXPECT_EQ(image->Pixels().At(0, 1), 0u);
  EXPECT_EQ(image->Pixels().At(1, 1), 0xFFFFFFFFu);
  EXPECT_FALSE(image->IsOpaque());
}

TEST(Image, UnreadableFilesGiveNoImage)
{
  std::vector<uint8_t> png = EncodePng(std::vector<uint8_t>(4 * 16, 255), 4, 4);
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{'G', 'I', 'F', '8'},
        std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)})
    EXPECT_FALSE(Image::FromPng(bytes));
}

TEST(Image, DrawnAtItsOwnSizeItIsCopied)
{
  const Image image = MakeImage(10, 6, [](int x, int y) { return Grey(uint32_t(x * 20 + y)); });
  PixelBuffer buffer(20, 20);
  Canvas canvas(buffer);
  canvas.SetTransform(Transform::Scaling(2, 2));
  canvas.DrawImage(image, IRECT(1.5f, 2, 6.5f, 5)); // 10 x 6 device pixels at (3, 4)
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(buffer.At(x + 3, y + 4), image.Pixels().At(x, y));
  EXPECT_EQ(TotalAlpha(buffer), 60.0);
}

TEST(Image, ShrinkingAveragesTheCoveredArea)
{
  // 1-pixel stripes shrunk 4 times are a flat 50 % grey, not a sampled stripe.
  const Image stripes = MakeImage(64, 64, [](int x, int) { return Grey(x % 2 ? 255 : 0); });
  PixelBuffer buffer(16, 16);
  Canvas(buffer).DrawImage(stripes, IRECT(0, 0, 16, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_NEAR(int(pixel::Red(buffer.At(x, y))), 128, 1) << x << "," << y;
}

TEST(Image, EnlargingInterpolatesBetweenPixelCentres)
{
  // A two-pixel ramp drawn 10 times wider rises linearly between the two pixel centres.
  const Image ramp = MakeImage(2, 1, [](int x, int) { return Grey(x ? 200 : 0); });
  PixelBuffer buffer(20, 1);
  Canvas(buffer).DrawImage(ramp, IRECT(0, 0, 20, 1));
  EXPECT_EQ(pixel::Red(buffer.At(2, 0)), 0u);
  EXPECT_EQ(pixel::Red(buffer.At(17, 0)), 200u);
  for (int x = 5; x < 15; ++x)
    EXPECT_NEAR(int(pixel::Red(buffer.At(x, 0))), (x + 0.5 - 5) / 10 * 200, 1) << x;
}

TEST(Image, TurnedImageKeepsItsAreaAndColour)
{
  const Image flat = MakeImage(16, 10, [](int, int) { return pixel::Pack(255, 30, 160, 90); });
  PixelBuffer buffer(40, 40);
  Canvas(buffer).DrawImage(flat, Transform::Translation(20, 20) * Transform::Rotation(30) *
                                     Transform::Translation(-8, -5));
  EXPECT_NEAR(TotalAlpha(buffer), 160.0, 0.2);
  EXPECT_EQ(buffer.At(20, 20), flat.Pixels().At(0, 0));
}

TEST(Image, TurnedAndShrunkImagesUseMipmaps)
{
  // A 1-pixel checkerboard at a fraction of its size shows its mean, not an aliased pattern.
  const Image board = MakeImage(128, 128, [](int x, int y) { return Grey((x + y) % 2 ? 255 : 0); });
  PixelBuffer buffer(40, 40);
  Canvas(buffer).DrawImage(board, Transform::Translation(20, 4) * Transform::Rotation(45) *
                                      Transform::Scaling(0.18f, 0.18f));
  for (int y = 12; y < 20; ++y)
    for (int x = 17; x < 23; ++x)
      EXPECT_NEAR(int(pixel::Red(buffer.At(x, y))), 128, 3) << x << "," << y;
}

TEST(Image, ScaledCopiesAreMadeOncePerSize)
{
  const Image image = MakeImage(30, 20, [](int x, int y) { return Grey(uint32_t(x + y)); });
  ScaledImageCache& cache = ScaledImageCache::Instance();
  const Image& a = cache.Get(image, 39, 26);
  EXPECT_EQ(&cache.Get(image, 39, 26), &a);
  EXPECT_NE(&cache.Get(image, 60, 40), &a);
  EXPECT_EQ(&cache.Get(image, 30, 20), &image);
  EXPECT_EQ(a.Width(), 39);
  EXPECT_EQ(a.Height(), 26);
}

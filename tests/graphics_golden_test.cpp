// Whole drawings against reference images: a knob picture at several angles and zooms, the
// drawing primitives with gradients and blends, and text in the three fonts. The engine computes
// every pixel with the same arithmetic on every system, so the references hold on Windows too.
//
// To accept a deliberate change of the drawings, regenerate the references:
//   cmake --build build/release --target update_graphics_golden
// (runs these tests with VANTRIX_UPDATE_GOLDEN=1, which writes tests/golden/graphics/*.png).

#include "graphics/canvas.h"
#include "graphics/font_registry.h"
#include "graphics/image.h"
#include "graphics/pixel_format.h"
#include "graphics/svg_reader.h"
#include "graphics/text_renderer.h"

#include "graphics/png_writer.h"
#include "support/pixel_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
// Rounding may move a channel by this much between compilers; a real change moves it further.
constexpr int kChannelTolerance = 2;

std::string ReferencePath(const std::string& name)
{
  return std::string(VANTRIX_GOLDEN_DIR) + "/graphics/" + name + ".png";
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Updating()
{
  const char* flag = std::getenv("VANTRIX_UPDATE_GOLDEN");
  return flag && std::string(flag) == "1";
}

/** Compares with the reference image, or writes it when updating. */
void ExpectMatchesReference(const std::string& name, const PixelBuffer& drawn)
{
  const std::string path = ReferencePath(name);
  if (Updating())
  {
    const std::vector<uint8_t> png = EncodePng(drawn);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return;
  }
  const std::optional<Image> reference = Image::FromPng(ReadBytes(path));
  ASSERT_TRUE(reference) << path << " is missing; see the top of this file";
  ASSERT_EQ(reference->Width(), drawn.Width()) << name;
  ASSERT_EQ(reference->Height(), drawn.Height()) << name;
  const PixelDifference difference = ComparePixels(drawn, reference->Pixels(), kChannelTolerance);
  EXPECT_EQ(difference.differing, 0) << name << ": worst channel difference " << difference.worst;
}

SvgPicture KnobPicture()
{
  const std::vector<uint8_t> svg =
      ReadBytes(std::string(VANTRIX_SOURCE_DIR) + "/tests/fuzz/corpus/svg_reader/knob.svg");
  return ReadSvg(std::string_view(reinterpret_cast<const char*>(svg.data()), svg.size()));
}

void DrawKnobs(Canvas& canvas)
{
  const SvgPicture knob = KnobPicture();
  ASSERT_FALSE(knob.Empty());
  canvas.Clear({255, 38, 38, 44});
  // Three angles at zoom 1, one turned knob at zoom 2 and one at 0.7.
  const struct
  {
    float x, y, zoom, degrees;
  } knobs[] = {
      {4, 4, 1, -150}, {54, 4, 1, 0}, {104, 4, 1, 150}, {4, 54, 2, 45}, {104, 54, 0.7f, -60}};
  for (const auto& k : knobs)
  {
    const float half = 22.5f * k.zoom;
    knob.Draw(canvas, Transform::Translation(k.x + half, k.y + half) *
                          Transform::Rotation(k.degrees) * Transform::Scaling(k.zoom, k.zoom) *
                          Transform::Translation(-22.5f, -22.5f));
  }
}

void DrawPrimitives(Canvas& canvas)
{
  canvas.Clear({255, 25, 25, 25});
  canvas.FillRoundRect({255, 45, 45, 45}, IRECT(4, 4, 76, 40), 6);
  canvas.FillRect({255, 128, 128, 128}, IRECT(84.3f, 4.6f, 116.7f, 20.2f));
  canvas.DrawRect({255, 80, 80, 80}, IRECT(84, 24, 116, 40), {}, 1);
  const float xs[] = {120, 152, 156, 124};
  const float ys[] = {4, 8, 40, 36};
  canvas.FillConvexPolygon({255, 175, 175, 212}, xs, ys, 4);
  Path wave;
  wave.MoveTo(6, 70);
  wave.CubicTo(20, 40, 34, 100, 48, 60);
  wave.ArcTo(12, 8, 20, false, true, 70, 70);
  for (const auto& [join, cap, y] : {std::tuple{LineJoin::Miter, LineCap::Butt, 0.0f},
                                     std::tuple{LineJoin::Round, LineCap::Round, 16.0f},
                                     std::tuple{LineJoin::Bevel, LineCap::Square, 32.0f}})
  {
    Path shifted;
    shifted.Append(wave, Transform::Translation(0, y));
    StrokeStyle style;
    style.width = 3;
    style.join = join;
    style.cap = cap;
    canvas.StrokePath(shifted, style, Paint::Solid({255, 230, 200, 80}));
  }
  Path disc;
  disc.AddEllipse(110, 72, 24, 20);
  canvas.FillPath(disc,
                  Paint::RadialGradient({110, 72}, 24, {102, 64},
                                        {{0, {255, 255, 255, 255}}, {1, {255, 20, 60, 160}}}));
  Path band;
  band.AddRect(76, 96, 80, 12);
  canvas.FillPath(band,
                  Paint::LinearGradient(
                      {76, 0}, {156, 0},
                      {{0, {255, 255, 0, 0}}, {0.5f, {128, 0, 255, 0}}, {1, {255, 0, 0, 255}}}));
  // The keyboard's pressed-key highlights: Add at alpha 50 and 96, and a disabled control's
  // quarter weight.
  canvas.FillRect({50, 255, 255, 255}, IRECT(4, 100, 24, 116), IBlend(EBlend::Add, 1));
  canvas.FillRect({96, 255, 255, 255}, IRECT(28, 100, 48, 116), IBlend(EBlend::Add, 1));
  canvas.FillRoundRect({255, 165, 165, 199}, IRECT(52, 100, 72, 116), 1,
                       IBlend(EBlend::SrcOver, 0.25f));
  canvas.DrawLine({191, 255, 255, 255}, 2, 118, 158, 112, {}, 1.25f);
}

void DrawTexts(Canvas& canvas)
{
  canvas.Clear({255, 19, 19, 19});
  FontRegistry& fonts = FontRegistry::Instance();
  ASSERT_TRUE(fonts.Load("DefaultFont", "TeX-Gyre-Adventor-Bold.ttf"));
  ASSERT_TRUE(fonts.Load("Roboto-Regular", "Roboto-Regular.ttf"));
  ASSERT_TRUE(fonts.Load("revolt-lcd", "revolt-lcd.ttf"));
  const struct
  {
    const char* font;
    float size;
    IColor colour;
    EAlign align;
    const char* text;
    IRECT bounds;
  } lines[] = {
      {"DefaultFont", 16, {127, 255, 255, 255}, EAlign::Center, "L1 DLY", IRECT(0, 0, 80, 22)},
      {"DefaultFont", 19.5f, {191, 255, 255, 255}, EAlign::Far, "LP 24", IRECT(80, 0, 156, 22)},
      {"Roboto-Regular",
       14,
       {255, 255, 255, 255},
       EAlign::Near,
       "Roboto 14: Vantrix",
       IRECT(4, 22, 160, 40)},
      {"revolt-lcd", 10, {255, 175, 175, 212}, EAlign::Center, "6*8", IRECT(0, 40, 50, 80)},
      {"DefaultFont", 17, {255, 175, 175, 212}, EAlign::Far, "+12", IRECT(50, 40, 156, 80)},
  };
  for (const auto& l : lines)
    TextRenderer::DrawText(canvas, *fonts.Find(l.font), IText(l.size, l.colour, l.font, l.align),
                           l.text, l.bounds, {});
}
} // namespace

TEST(GraphicsGolden, DrawingsMatchTheirReferences)
{
  const struct
  {
    const char* name;
    int width;
    int height;
    float zoom;
    std::function<void(Canvas&)> draw;
  } scenes[] = {
      {"knobs", 160, 150, 1.0f, DrawKnobs},
      {"primitives", 160, 120, 1.0f, DrawPrimitives},
      {"primitives-zoom-1.3", 208, 156, 1.3f, DrawPrimitives},
      {"text", 160, 80, 1.0f, DrawTexts},
      {"text-zoom-2", 320, 160, 2.0f, DrawTexts},
  };
  for (const auto& s : scenes)
  {
    PixelBuffer buffer(s.width, s.height);
    Canvas canvas(buffer);
    canvas.SetTransform(Transform::Scaling(s.zoom, s.zoom));
    s.draw(canvas);
    ExpectMatchesReference(s.name, buffer);
  }
}

// The drawing engine on the editor's kind of frame: the background picture, 60 vector knobs at
// their angles and a few dozen labels, at zoom 1, 1.3 and 2; and one knob redrawn over its piece
// of background, which is what turning a knob costs per frame.

#include "graphics/canvas.h"
#include "graphics/font_registry.h"
#include "graphics/image.h"
#include "graphics/pixel_format.h"
#include "graphics/svg_reader.h"
#include "graphics/text_renderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kEditorWidth = 1080;
constexpr int kEditorHeight = 650;
constexpr float kKnobSize = 45.0f;

// A knob like the editor's: shadow, gradient body with a rim, pointer and a scale arc.
constexpr const char* kKnobSvg = R"svg(<svg width="45" height="45" viewBox="0 0 45 45">
  <defs>
    <radialGradient id="body" cx="0.4" cy="0.35" r="0.7" fx="0.35" fy="0.3">
      <stop offset="0" stop-color="#5a5a60"/><stop offset="0.7" stop-color="#2a2a2e"/>
      <stop offset="1" stop-color="#151517"/>
    </radialGradient>
    <linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fff" stop-opacity="0.35"/>
      <stop offset="1" stop-color="#000" stop-opacity="0.4"/>
    </linearGradient>
  </defs>
  <circle cx="22.5" cy="22.5" r="21" fill="#000" fill-opacity="0.35"/>
  <circle cx="22.5" cy="22.5" r="19" fill="url(#body)" stroke="url(#rim)" stroke-width="1.5"/>
  <path d="M21.25 5.5 h2.5 v11 a1.25 1.25 0 0 1 -2.5 0 z" fill="#e8e8ec"/>
  <path d="M9 33 A16 16 0 1 1 36 33" fill="none" stroke="#fff" stroke-opacity="0.15"
        stroke-linecap="round"/>
</svg>)svg";

/** An opaque picture with some variation, standing in for the background. */
Image MakeBackground(int width, int height)
{
  PixelBuffer pixels(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      const uint32_t v = 20 + ((x * 7 + y * 13) % 23);
      pixels.Row(y)[x] = pixel::Pack(255, v, v, v + 4);
    }
  return Image(std::move(pixels));
}

struct Scene
{
  Image background1 = MakeBackground(kEditorWidth, kEditorHeight);
  Image background2 = MakeBackground(2 * kEditorWidth, 2 * kEditorHeight);
  SvgPicture knob = ReadSvg(kKnobSvg);
  const Font* font = nullptr;

  Scene()
  {
    FontRegistry::Instance().Load("DefaultFont", "TeX-Gyre-Adventor-Bold.ttf");
    font = FontRegistry::Instance().Find("DefaultFont");
  }

  /** The picture made for the zoom: the large one from 1.5 up, as the editor loads it. */
  const Image& Background(float scale) const { return scale >= 1.5f ? background2 : background1; }

  /** A knob centred in rect, turned to value 0..1 over -150..150 degrees. */
  void DrawKnob(Canvas& canvas, const IRECT& rect, float value) const
  {
    const float angle = -150.0f + value * 300.0f;
    knob.Draw(canvas, knob.RotatedTransform(rect.MW(), rect.MH(), rect.W(), rect.H(), angle));
  }
};

const Scene& TheScene()
{
  static const Scene scene;
  return scene;
}

IRECT KnobRect(int i)
{
  const float x = 40.0f + float(i % 15) * 68.0f;
  const float y = 100.0f + float(i / 15) * 120.0f;
  return IRECT::MakeXYWH(x, y, kKnobSize, kKnobSize);
}

void DrawFrame(Canvas& canvas, const Scene& scene, float scale)
{
  canvas.ResetClip();
  canvas.DrawImage(scene.Background(scale), IRECT(0, 0, kEditorWidth, kEditorHeight));
  for (int i = 0; i < 60; ++i)
    scene.DrawKnob(canvas, KnobRect(i), float(i % 11) / 10.0f);
  const IText label(16.0f, {127, 255, 255, 255}, "DefaultFont");
  for (int i = 0; i < 40; ++i)
  {
    const IRECT r = KnobRect(i).GetTranslated(0, 52);
    TextRenderer::DrawText(canvas, *scene.font, label, i % 2 ? "CUTOFF" : "L1 DLY",
                           IRECT(r.L - 10, r.T, r.R + 10, r.T + 16), {});
  }
}

/** The editor's pixel buffer at a zoom (the benchmark's argument in tenths) with its canvas. */
struct Frame
{
  float scale;
  PixelBuffer pixels;
  Canvas canvas;

  explicit Frame(const benchmark::State& state)
      : scale(float(state.range(0)) / 10.0f),
        pixels(int(kEditorWidth * scale + 0.5f), int(kEditorHeight * scale + 0.5f)), canvas(pixels)
  {
    canvas.SetTransform(Transform::Scaling(scale, scale));
  }
};

void BM_EditorFrame(benchmark::State& state)
{
  const Scene& scene = TheScene();
  Frame frame(state);
  const float scale = frame.scale;
  for (auto _ : state)
  {
    DrawFrame(frame.canvas, scene, scale);
    benchmark::DoNotOptimize(frame.pixels.Data());
  }
  state.SetLabel("zoom " + std::to_string(scale).substr(0, 3));
}
BENCHMARK(BM_EditorFrame)->Arg(10)->Arg(13)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_KnobRedraw(benchmark::State& state)
{
  const Scene& scene = TheScene();
  Frame frame(state);
  const float scale = frame.scale;
  Canvas& canvas = frame.canvas;
  DrawFrame(canvas, scene, scale);
  // A 60 x 60 control: its piece of background, then the knob.
  const IRECT rect = IRECT::MakeXYWH(300, 200, 60, 60);
  float value = 0.0f;
  for (auto _ : state)
  {
    canvas.SetClipRect(rect);
    canvas.DrawImage(scene.Background(scale), IRECT(0, 0, kEditorWidth, kEditorHeight));
    scene.DrawKnob(canvas, rect, value);
    value = value < 1.0f ? value + 0.01f : 0.0f;
    benchmark::DoNotOptimize(frame.pixels.Data());
  }
}
BENCHMARK(BM_KnobRedraw)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_Label(benchmark::State& state)
{
  const Scene& scene = TheScene();
  PixelBuffer frame(200, 40);
  Canvas canvas(frame);
  const IText style(17.0f, {255, 175, 175, 212}, "DefaultFont", EAlign::Far);
  for (auto _ : state)
  {
    TextRenderer::DrawText(canvas, *scene.font, style, "OSC1 / BRASS LEAD", IRECT(0, 0, 200, 40),
                           {});
    benchmark::DoNotOptimize(frame.Data());
  }
}
BENCHMARK(BM_Label)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

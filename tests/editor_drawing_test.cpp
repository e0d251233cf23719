// Frames of the graphics context: only dirty controls are drawn, clipped to their rectangles and
// scaled by the backing scale, and a partial frame leaves the same pixels as a full one.

#include "support/editor_fixture.h"

#include "engine/param_ids.h"
#include "graphics/pixel_format.h"
#include "ui/itext_control.h"
#include "ui/picture_cache.h"
#include "ui/vantrix_editor.h"
#include "ui/vx_image_strip_control.h"
#include "ui/vx_knob_control.h"

#include <cmath>

namespace
{
using EditorDrawing = EditorFixture;

/** The number of pixels where a and b differ. */
int DifferingPixels(const PixelBuffer& a, const PixelBuffer& b)
{
  int count = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      count += a.At(x, y) != b.At(x, y) ? 1 : 0;
  return count;
}

TEST_F(EditorDrawing, AChangedKnobRedrawsOnlyItsRectangleAndMatchesAFullFrame)
{
  for (float scale : {1.0f, 1.3f, 2.0f})
  {
    auto editor = CreateEditor(*plug, scale, 1.0f);
    editor->DrawAll();
    EXPECT_TRUE(editor->Draw().empty()) << "nothing changed, nothing drawn";

    plug->SendValueToEditor(kFilterCutoff, 0.2, true);
    // Exactly the rectangle of the control bound to the parameter (the knob), at the backing
    // scale.
    std::vector<PixelRect> expected;
    editor->ForAllControls(
        [&](IControl& c)
        {
          if (c.GetParamIdx() != kFilterCutoff) return;
          const IRECT& r = c.GetRECT();
          expected.push_back({int(std::lround(r.L * scale)), int(std::lround(r.T * scale)),
                              int(std::lround(r.R * scale)), int(std::lround(r.B * scale))});
        });
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(editor->Draw(), expected) << "scale " << scale;

    const PixelBuffer partial = editor->Pixels();
    editor->DrawAll();
    EXPECT_EQ(DifferingPixels(partial, editor->Pixels()), 0) << "scale " << scale;
  }
}

TEST_F(EditorDrawing, AStripShowsExactlyTheFrameOfItsValue)
{
  const ISVG strip = graphics.LoadSVG("select-osc.svg");
  ASSERT_TRUE(strip.IsValid());
  // The whole strip drawn once; frame k is its rows 40 k to 40 k + 39.
  PixelBuffer whole(50, 240);
  Canvas canvas(whole);
  canvas.Clear(IColor(255, 0, 0, 0));
  strip.picture->Draw(canvas, Transform());

  auto* control =
      Attach(std::make_unique<VXImageStripControl>(IRECT(0, 0, 50, 40), strip, kOsc1Type));
  for (int type = 0; type < 6; ++type)
  {
    plug->SendValueToEditor(kOsc1Type, type, false);
    graphics.DrawAll();
    int differing = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x)
        differing += graphics.Pixels().At(x, y) != whole.At(x, 40 * type + y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "type " << type;
    EXPECT_EQ(graphics.Pixels().At(25, 45), pixel::Pack(255, 0, 0, 0))
        << "nothing outside the control";
  }
  EXPECT_EQ(control->NFrames(), 6);
}

TEST_F(EditorDrawing, AHiddenControlsAreaIsPaintedAgainWithWhatLiesUnderIt)
{
  graphics.AttachControl(
      std::make_unique<ITextControl>(IRECT(0, 0, 100, 100), "", IText(), IColor(255, 0, 0, 255)));
  auto* top = graphics.AttachControl(
      std::make_unique<ITextControl>(IRECT(20, 20, 40, 40), "", IText(), IColor(255, 255, 0, 0)));
  graphics.DrawAll();
  EXPECT_EQ(graphics.Pixels().At(30, 30), pixel::Pack(255, 255, 0, 0));
  top->Hide(true);
  const std::vector<PixelRect> drawn = graphics.Draw();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn.front(), (PixelRect{20, 20, 40, 40}));
  EXPECT_EQ(graphics.Pixels().At(30, 30), pixel::Pack(255, 0, 0, 255));
}

TEST_F(EditorDrawing, ADisabledControlDrawsAtAQuarterWeight)
{
  auto* white = graphics.AttachControl(
      std::make_unique<ITextControl>(IRECT(0, 0, 10, 10), "", IText(), IColor(255, 255, 255, 255)));
  white->SetDisabled(true);
  graphics.DrawAll();
  EXPECT_EQ(graphics.Pixels().At(5, 5), pixel::Pack(255, 64, 64, 64));
}

TEST_F(EditorDrawing, ResizingScalesThePixelsAndKeepsControlRectangles)
{
  auto* control = graphics.AttachControl(std::make_unique<ITextControl>(IRECT(10, 10, 20, 20), ""));
  graphics.Resize(kWidth, kHeight, 1.5f);
  EXPECT_EQ(graphics.Pixels().Width(), 1620);
  EXPECT_EQ(graphics.Pixels().Height(), 975);
  EXPECT_EQ(platform.resizedTo, (std::pair{1620, 975}));
  EXPECT_EQ(control->GetRECT(), IRECT(10, 10, 20, 20));
  graphics.SetScreenScale(2.0f);
  EXPECT_FLOAT_EQ(graphics.GetBackingScale(), 3.0f);
  EXPECT_EQ(graphics.Pixels().Width(), 3240);
}

TEST_F(EditorDrawing, EveryPictureOfTheEditorIsEmbeddedAtItsSize)
{
  struct Size
  {
    const char* name;
    float w, h;
  };
  const Size sizes[] = {
      {"knob.svg", 45, 45},
      {"slider-handle.svg", 20, 23},
      {"slider-handle-h.svg", 3, 14},
      {"empty.svg", 20, 20},
      {"select-osc.svg", 50, 240},
      {"select-sub.svg", 50, 120},
      {"select-lfo.svg", 50, 320},
      {"b-tempo-sync.svg", 15, 30},
      {"b-restart.svg", 15, 30},
      {"b-play.svg", 15, 68},
      {"b-a440.svg", 36, 40},
      {"b-on.svg", 36, 40},
      {"select-arp-mode.svg", 50, 280},
      {"select-scale.svg", 30, 234},
      {"select-hq.svg", 40, 60},
      {"bg-parameter.svg", 615, 49},
  };
  for (const Size& s : sizes)
  {
    const ISVG svg = graphics.LoadSVG(s.name);
    ASSERT_TRUE(svg.IsValid()) << s.name;
    EXPECT_EQ(svg.W(), s.w) << s.name;
    EXPECT_EQ(svg.H(), s.h) << s.name;
    EXPECT_EQ(svg.picture->Empty(), std::string_view(s.name) == "empty.svg") << s.name;
  }
  EXPECT_EQ(graphics.LoadSVG("KNOB.SVG").picture, graphics.LoadSVG("knob.svg").picture)
      << "names in any letter case, parsed once";
}
} // namespace

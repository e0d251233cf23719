#include "ui/layout_background.h"

#include "graphics/stable_math.h"
#include "plugin/plug_processor.h"
#include "ui/editor_layout_table.h"
#include "ui/igraphics.h"
#include "ui/layout_editor.h"
#include "ui/vantrix_editor.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace
{
// A dark instrument lit from above: raised plates with a bright upper rim on a darker body,
// names printed in a pale grey, recessed wells for tracks and displays.
const IColor kBodyTop(255, 31, 32, 37);
const IColor kBodyBottom(255, 14, 14, 17);
const IColor kBarTop(255, 40, 41, 47);
const IColor kBarBottom(255, 25, 26, 30);
const IColor kShadow(110, 0, 0, 0);
const IColor kRimLit(255, 76, 79, 90);
const IColor kRimShade(255, 20, 21, 24);
const IColor kPlateTop(255, 50, 52, 60);
const IColor kPlateBottom(255, 36, 37, 43);
const IColor kTitleColour(255, 226, 228, 234);
const IColor kTitleRule(255, 88, 92, 106);
const IColor kNameColour(255, 170, 173, 182);
const IColor kTickColour(255, 104, 108, 120);
const IColor kWellColour(255, 11, 11, 13);
const IColor kWellLip(255, 72, 75, 85);
const IColor kAccent(255, 236, 150, 52);
const IColor kWhiteKeyTop(255, 206, 207, 211);
const IColor kWhiteKeyBottom(255, 242, 242, 244);
const IColor kBlackKeyTop(255, 14, 14, 17);
const IColor kBlackKeyBottom(255, 44, 45, 51);
const IColor kKeyGap(255, 62, 63, 70);
const IColor kFelt(255, 96, 24, 28);
const IColor kRail(255, 18, 18, 21);

const IText kTitleStyle(14, kTitleColour, "DefaultFont", EAlign::Center);
const IText kNameStyle(12, kNameColour, "DefaultFont", EAlign::Center);
// Sliders stand 35 pixels apart: their names are set smaller, so "NOISE" keeps clear of "RING".
const IText kSliderNameStyle(10, kNameColour, "DefaultFont", EAlign::Center);
const IText kSmallNameStyle(9, kNameColour, "DefaultFont", EAlign::Center);
const IText kSideNameStyle(11, kNameColour, "DefaultFont", EAlign::Far);
const IText kSwitchMarkStyle(10, kNameColour, "DefaultFont", EAlign::Far);
const IText kLogoStyle(25, kTitleColour, "DefaultFont", EAlign::Near);
const IText kTaglineStyle(10, kNameColour, "DefaultFont", EAlign::Near);

constexpr float kPanelRadius = 6.0f;
constexpr float kTrackWidth = 4.0f;
// The handles of the slider pictures: the track runs between the handle's centres at both ends.
constexpr float kHandleHeight = 23.0f;
constexpr float kHandleWidthH = 3.0f;
// The knob picture's pointer turns this far either side of straight up; the scale lies just
// outside its body.
constexpr float kKnobSweep = 150.0f;
constexpr int kKnobTicks = 11;
constexpr float kKnobTickInner = 23.5f;
constexpr float kKnobTickOuter = 26.0f;
constexpr int kSliderTicks = 11;
// The preset bar's buttons at its right end: previous, next, save.
constexpr float kPresetButtonWidth = 25.0f;
constexpr float kPresetButtonsFromRight = 87.0f;
// The front rail under the keys, deep enough for the version label that sits on it.
constexpr float kRailHeight = 19.0f;
constexpr float kFeltHeight = 3.0f;
// The octave switch ("select-scale.svg", inverted): the handle's centre in its frame for each
// entry of its parameter, the first at the top.
constexpr std::string_view kOctaveSwitchPicture = "select-scale.svg";
constexpr float kOctaveSwitchStops[] = {15.0f, 38.5f, 62.0f};
// The instrument's name between the upper panels and the keyboard.
constexpr float kLogoLeft = 30.0f;
constexpr float kLogoMiddle = 471.0f;
constexpr float kLogoSpacing = 4.0f;
constexpr std::string_view kLogo = "VANTRIX";
constexpr std::string_view kTagline = "POLYPHONIC VIRTUAL-ANALOG SYNTHESIZER";

IRECT Inset(const IRECT& r, float d)
{
  return IRECT(r.L + d, r.T + d, r.R - d, r.B - d);
}

IColor Mix(const IColor& a, const IColor& b, float t)
{
  const auto channel = [t](int x, int y) { return int(std::lround(float(x) + float(y - x) * t)); };
  return IColor(channel(a.A, b.A), channel(a.R, b.R), channel(a.G, b.G), channel(a.B, b.B));
}

/** r shaded from top to bottom, one band per editor pixel row. */
void FillVerticalGradient(IGraphics& g, const IRECT& r, const IColor& top, const IColor& bottom)
{
  const int rows = int(std::ceil(r.H()));
  for (int i = 0; i < rows; ++i)
  {
    const float t = rows > 1 ? float(i) / float(rows - 1) : 0.0f;
    g.FillRect(Mix(top, bottom, t),
               IRECT(r.L, r.T + float(i), r.R, std::min(r.T + float(i + 1), r.B)));
  }
}

/** A rounded rectangle shaded from top to bottom: flat colours in the rounded ends, the
    gradient between them. */
void FillShadedRoundRect(IGraphics& g, const IRECT& r, float radius, const IColor& top,
                         const IColor& bottom)
{
  g.FillRoundRect(bottom, r, radius);
  g.FillRoundRect(top, IRECT(r.L, r.T, r.R, r.T + 2 * radius), radius);
  FillVerticalGradient(g, IRECT(r.L, r.T + radius, r.R, r.B - radius), top, bottom);
}

/** A plate raised from the body: its shadow, a rim lit at the top, the shaded face. */
void DrawRaisedPlate(IGraphics& g, const IRECT& r)
{
  g.FillRoundRect(kShadow, r.GetTranslated(0, 3), kPanelRadius + 1);
  FillShadedRoundRect(g, r, kPanelRadius, kRimLit, kRimShade);
  FillShadedRoundRect(g, Inset(r, 1), kPanelRadius - 1, kPlateTop, kPlateBottom);
}

/** A display or track sunk into the plate: dark, with the light catching its lower lip. */
void DrawWell(IGraphics& g, const IRECT& r, float radius)
{
  g.FillRoundRect(kWellLip, r.GetTranslated(0, 1), radius);
  g.FillRoundRect(kWellColour, r, radius);
}

/** The band at the top of a panel where its title is printed. */
IRECT TitleBand(const IRECT& panel)
{
  return IRECT(panel.L, panel.T + 5, panel.R, panel.T + 23);
}

/** True when some control sits in the panel's title band (switches beside the title). */
bool HasControlsBesideTitle(const IRECT& panel)
{
  const IRECT band = TitleBand(panel);
  return std::ranges::any_of(EditorLayoutRows(), [&](const LayoutRow& row)
                             { return !row.rect.Intersect(band).Empty(); });
}

/** The panel's title at its top centre, with a rule either side as printed on a front panel
    where no switch sits beside it. */
void DrawTitle(IGraphics& g, const IRECT& panel, std::string_view title)
{
  const IRECT line = TitleBand(panel);
  g.DrawText(kTitleStyle, title, line);
  if (HasControlsBesideTitle(panel)) return;
  const IRECT text = g.MeasureText(kTitleStyle, title, line);
  const float y = line.MH();
  constexpr float kGap = 8.0f;
  constexpr float kMargin = 10.0f;
  g.FillRect(kTitleRule, IRECT(panel.L + kMargin, y - 0.5f, text.L - kGap, y + 0.5f));
  g.FillRect(kTitleRule, IRECT(text.R + kGap, y - 0.5f, panel.R - kMargin, y + 0.5f));
}

void DrawTopBar(IGraphics& g, const IRECT& r)
{
  FillVerticalGradient(g, r, kBarTop, kBarBottom);
  g.FillRect(kRimShade, IRECT(r.L, r.B - 1, r.R, r.B));
}

/** A chevron pointing left (direction -1) or right (1), centred in r. */
void DrawChevron(IGraphics& g, const IRECT& r, float direction)
{
  const float x = r.MW();
  const float y = r.MH();
  const float xs[] = {x - 3 * direction, x + 3 * direction, x - 3 * direction};
  const float ys[] = {y - 5, y, y + 5};
  g.FillConvexPolygon(kNameColour, xs, ys, 3);
}

/** A floppy disk: the usual symbol for saving. */
void DrawSaveSymbol(IGraphics& g, const IRECT& r)
{
  const IRECT disk(r.MW() - 6, r.MH() - 6, r.MW() + 6, r.MH() + 6);
  g.FillRoundRect(kNameColour, disk, 1.5f);
  g.FillRect(kWellColour, IRECT(disk.L + 3, disk.T + 1, disk.R - 3, disk.T + 5));
  g.FillRect(kNameColour, IRECT(disk.R - 5.5f, disk.T + 1.5f, disk.R - 4, disk.T + 4.5f));
  g.FillRect(kWellColour, IRECT(disk.L + 2, disk.B - 5, disk.R - 2, disk.B - 1));
}

void DrawPresetPlate(IGraphics& g, const IRECT& r)
{
  DrawWell(g, r, 3.0f);
  const float left = r.R - kPresetButtonsFromRight;
  const auto button = [&](int i)
  {
    return IRECT(left + kPresetButtonWidth * float(i), r.T,
                 left + kPresetButtonWidth * float(i + 1), r.B);
  };
  g.FillRect(kRimShade, IRECT(left - 1, r.T + 5, left, r.B - 5));
  DrawChevron(g, button(0), -1.0f);
  DrawChevron(g, button(1), 1.0f);
  DrawSaveSymbol(g, button(2));
}

/** Three bars: the settings menu's symbol. */
void DrawSettingsSymbol(IGraphics& g, const IRECT& r)
{
  for (int i = -1; i <= 1; ++i)
  {
    const float y = r.MH() + 6.0f * float(i);
    g.FillRoundRect(kNameColour, IRECT(r.L + 7, y - 1, r.R - 7, y + 1), 1.0f);
  }
}

/** The scale around a knob: a tick at every tenth of its sweep. */
void DrawKnobScale(IGraphics& g, const IRECT& r)
{
  for (int i = 0; i < kKnobTicks; ++i)
  {
    const float degrees = -kKnobSweep + 2 * kKnobSweep * float(i) / float(kKnobTicks - 1);
    const SinCos turn = StableSinCosDegrees(double(degrees));
    const float dx = float(turn.sin);
    const float dy = -float(turn.cos);
    g.DrawLine(kTickColour, r.MW() + dx * kKnobTickInner, r.MH() + dy * kKnobTickInner,
               r.MW() + dx * kKnobTickOuter, r.MH() + dy * kKnobTickOuter, nullptr, 1.2f);
  }
}

/** A vertical slider's slot with ticks at every tenth of its travel, left of the slot. */
void DrawVerticalTrack(IGraphics& g, const IRECT& r)
{
  const float top = r.T + kHandleHeight / 2;
  const float bottom = r.B - kHandleHeight / 2;
  for (int i = 0; i < kSliderTicks; ++i)
  {
    const float y = top + (bottom - top) * float(i) / float(kSliderTicks - 1);
    const float length = i % 5 == 0 ? 5.0f : 3.0f;
    g.FillRect(kTickColour, IRECT(r.L + 5 - length, y - 0.5f, r.L + 5, y + 0.5f));
  }
  DrawWell(g, IRECT(r.MW() - kTrackWidth / 2, top - 2, r.MW() + kTrackWidth / 2, bottom + 2), 2.0f);
}

/** The octave switch's entries printed left of its handle's positions. */
void DrawOctaveMarks(IGraphics& g, const LayoutRow& row)
{
  const auto& entries = g.GetDelegate().GetParam(row.param)->DisplayTexts();
  for (std::size_t i = 0; i < entries.size() && i < std::size(kOctaveSwitchStops); ++i)
  {
    const float y = row.rect.T + kOctaveSwitchStops[i];
    g.DrawText(kSwitchMarkStyle, entries[i].text.view(),
               IRECT(row.rect.L - 20, y - 6, row.rect.L + 3, y + 6));
  }
}

/** The instrument's name, its letters spaced, with a short accent rule and the tagline. */
void DrawLogo(IGraphics& g)
{
  const IRECT line(kLogoLeft, kLogoMiddle - 15, kEditorWidth, kLogoMiddle + 15);
  float x = line.L;
  for (char letter : kLogo)
  {
    const std::string_view glyph(&letter, 1);
    g.DrawText(kLogoStyle, glyph, IRECT(x, line.T, line.R, line.B));
    x = g.MeasureText(kLogoStyle, glyph, IRECT(x, line.T, line.R, line.B)).R + kLogoSpacing;
  }
  x += 10;
  g.FillRect(kAccent, IRECT(x, kLogoMiddle - 1, x + 24, kLogoMiddle + 1));
  g.DrawText(kTaglineStyle, kTagline, IRECT(x + 34, line.T, line.R, line.B));
}
} // namespace

LayoutBackgroundControl::LayoutBackgroundControl(const IRECT& bounds) : IControl(bounds)
{
  SetIgnoreMouse(true);
}

void LayoutBackgroundControl::Draw(IGraphics& g)
{
  FillVerticalGradient(g, mRect, kBodyTop, kBodyBottom);
  DrawPanels(g);
  DrawLogo(g);
  for (const LayoutRow& row : EditorLayoutRows())
  {
    DrawRowSurround(g, row);
    DrawName(g, row);
  }
}

void LayoutBackgroundControl::DrawPanels(IGraphics& g) const
{
  for (const LayoutPanel& panel : EditorLayoutPanels())
  {
    // A panel as wide as the editor is its top bar, not a plate.
    if (panel.rect.W() >= mRect.W())
    {
      DrawTopBar(g, panel.rect);
      continue;
    }
    DrawRaisedPlate(g, panel.rect);
    if (!panel.title.empty()) DrawTitle(g, panel.rect, panel.title);
  }
}

void LayoutBackgroundControl::DrawRowSurround(IGraphics& g, const LayoutRow& row) const
{
  const IRECT& r = row.rect;
  switch (row.kind)
  {
  case ELayoutKind::Knob:
    DrawKnobScale(g, r);
    break;
  case ELayoutKind::SliderV10:
  case ELayoutKind::SliderV4:
    DrawVerticalTrack(g, r);
    break;
  case ELayoutKind::SliderH4:
    DrawWell(g, IRECT(r.L + kHandleWidthH / 2, r.MH() - 1, r.R - kHandleWidthH / 2, r.MH() + 1),
             1.0f);
    break;
  case ELayoutKind::Wheel:
  case ELayoutKind::SeqDisplay:
    DrawWell(g, r, 2.0f);
    break;
  case ELayoutKind::Caption:
    // The displays of the top bar and the unison and range readouts sit in dark wells.
    if (std::string_view(row.style.mFont) == "revolt-lcd" || row.style.mAlign == EAlign::Far)
      DrawWell(g, r, 3.0f);
    break;
  case ELayoutKind::ImageStrip:
    if (row.picture == kOctaveSwitchPicture) DrawOctaveMarks(g, row);
    break;
  case ELayoutKind::Keyboard:
    DrawKeyBed(g, VXKeyboardControl(r, IColor()));
    break;
  case ELayoutKind::PresetBrowser:
    DrawPresetPlate(g, r);
    break;
  case ELayoutKind::SettingsButton:
    DrawSettingsSymbol(g, r);
    break;
  default:
    break;
  }
}

void LayoutBackgroundControl::DrawName(IGraphics& g, const LayoutRow& row) const
{
  const IRECT& r = row.rect;
  const bool slider = row.kind == ELayoutKind::SliderV4 || row.kind == ELayoutKind::SliderV10;
  switch (row.namePlace)
  {
  case ENamePlace::None:
    break;
  case ENamePlace::Above:
    g.DrawText(slider ? kSliderNameStyle : kNameStyle, row.name,
               IRECT(r.L - 15, r.T - 19, r.R + 15, r.T - 5));
    break;
  case ENamePlace::Below:
    g.DrawText(kSmallNameStyle, row.name, IRECT(r.L - 15, r.B + 1, r.R + 15, r.B + 10));
    break;
  case ENamePlace::Left:
    g.DrawText(kSideNameStyle, row.name, IRECT(r.L - 45, r.MH() - 8, r.L - 3, r.MH() + 8));
    break;
  case ENamePlace::Right:
  {
    IText style = kSideNameStyle;
    style.mAlign = EAlign::Near;
    g.DrawText(style, row.name, IRECT(r.R + 3, r.MH() - 8, r.R + 45, r.MH() + 8));
    break;
  }
  }
}

void LayoutBackgroundControl::DrawKeyBed(IGraphics& g, const VXKeyboardControl& keys) const
{
  const IRECT& r = keys.GetRECT();
  // The keys end above a dark front rail; the felt strip runs along their back.
  const float keyBottom = r.B - kRailHeight;
  g.FillRect(kKeyGap, IRECT(r.L, r.T, r.R, keyBottom));
  for (int key = 0; key < VXKeyboardControl::kNumKeys; ++key)
    if (!keys.IsBlackKey(key))
    {
      const IRECT face(keys.KeyLeft(key) + 0.5f, r.T,
                       keys.KeyLeft(key) + keys.WhiteKeyWidth() - 0.5f, keyBottom - 1);
      FillShadedRoundRect(g, face, 2.0f, kWhiteKeyTop, kWhiteKeyBottom);
    }
  for (int key = 0; key < VXKeyboardControl::kNumKeys; ++key)
    if (keys.IsBlackKey(key))
    {
      const IRECT body(keys.KeyLeft(key), r.T, keys.KeyLeft(key) + keys.BlackKeyWidth(),
                       keys.BlackKeyBottom());
      FillShadedRoundRect(g, body, 1.5f, kBlackKeyTop, kBlackKeyBottom);
      // The key's front edge catches the light.
      g.FillRect(kKeyGap, IRECT(body.L + 1.5f, body.B - 5, body.R - 1.5f, body.B - 4));
    }
  g.FillRect(kFelt, IRECT(r.L, r.T, r.R, r.T + kFeltHeight));
  g.FillRect(kRail, IRECT(r.L, keyBottom, r.R, r.B));
  g.FillRect(kRimShade, IRECT(r.L, keyBottom, r.R, keyBottom + 1));
}

PixelBuffer DrawEditorBackground(IPlugProcessor& delegate, float scale)
{
  IGraphics g(delegate, kEditorWidth, kEditorHeight, scale);
  LoadEditorFonts(g);
  g.AttachControl(std::make_unique<LayoutBackgroundControl>(g.GetBounds()));
  g.DrawAll();
  return g.Pixels();
}

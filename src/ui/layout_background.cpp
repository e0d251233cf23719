#include "ui/layout_background.h"

#include "ui/editor_layout_table.h"
#include "ui/igraphics.h"
#include "ui/layout_editor.h"
#include "ui/vantrix_editor.h"

#include <string_view>

namespace
{
const IColor kEditorColour(255, 24, 25, 29);
const IColor kPanelColour(255, 36, 38, 44);
const IColor kTitleColour(191, 255, 255, 255);
const IColor kNameColour(127, 255, 255, 255);
const IColor kTrackColour(255, 12, 12, 14);
const IColor kWellColour(255, 12, 12, 14);
const IColor kPlateColour(255, 19, 19, 19);
const IColor kWhiteKey(255, 226, 226, 230);
const IColor kBlackKey(255, 18, 18, 22);
const IColor kKeyGap(255, 70, 70, 78);

const IText kTitleStyle(15, kTitleColour, "DefaultFont", EAlign::Center);
const IText kNameStyle(12, kNameColour, "DefaultFont", EAlign::Center);
const IText kSmallNameStyle(9, kNameColour, "DefaultFont", EAlign::Center);
const IText kSideNameStyle(11, kNameColour, "DefaultFont", EAlign::Far);
const IText kPresetMarkStyle(16, kNameColour, "DefaultFont", EAlign::Center);

constexpr float kPanelRadius = 6.0f;
constexpr float kTrackWidth = 4.0f;
// The handles of the slider pictures: the track runs between the handle's centres at both ends.
constexpr float kHandleHeight = 23.0f;
constexpr float kHandleWidthH = 3.0f;
// The preset bar's buttons at its right end: previous, next, save.
constexpr float kPresetButtonWidth = 25.0f;
constexpr float kPresetButtonsFromRight = 87.0f;

void DrawPresetPlate(IGraphics& g, const IRECT& r)
{
  g.FillRect(kPlateColour, r);
  const char* marks[] = {"<", ">", "S"};
  for (int i = 0; i < 3; ++i)
  {
    const float x = r.R - kPresetButtonsFromRight + kPresetButtonWidth * float(i);
    g.DrawText(kPresetMarkStyle, marks[i], IRECT(x, r.T + 2, x + kPresetButtonWidth, r.B - 2));
  }
}

/** Three bars: the settings menu's symbol. */
void DrawSettingsSymbol(IGraphics& g, const IRECT& r)
{
  for (int i = -1; i <= 1; ++i)
  {
    const float y = r.MH() + 6.0f * float(i);
    g.FillRect(kNameColour, IRECT(r.L + 7, y - 1, r.R - 7, y + 1));
  }
}
} // namespace

LayoutBackgroundControl::LayoutBackgroundControl(const IRECT& bounds) : IControl(bounds)
{
  SetIgnoreMouse(true);
}

void LayoutBackgroundControl::Draw(IGraphics& g)
{
  g.FillRect(kEditorColour, mRect);
  DrawPanels(g);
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
    g.FillRoundRect(kPanelColour, panel.rect, kPanelRadius);
    if (!panel.title.empty())
      g.DrawText(kTitleStyle, panel.title,
                 IRECT(panel.rect.L, panel.rect.T + 6, panel.rect.R, panel.rect.T + 24));
  }
}

void LayoutBackgroundControl::DrawRowSurround(IGraphics& g, const LayoutRow& row) const
{
  const IRECT& r = row.rect;
  switch (row.kind)
  {
  case ELayoutKind::SliderV10:
  case ELayoutKind::SliderV4:
    g.FillRect(kTrackColour, IRECT(r.MW() - kTrackWidth / 2, r.T + kHandleHeight / 2,
                                   r.MW() + kTrackWidth / 2, r.B - kHandleHeight / 2));
    break;
  case ELayoutKind::SliderH4:
    g.FillRect(kTrackColour,
               IRECT(r.L + kHandleWidthH / 2, r.MH() - 1, r.R - kHandleWidthH / 2, r.MH() + 1));
    break;
  case ELayoutKind::Wheel:
  case ELayoutKind::SeqDisplay:
    g.FillRect(kWellColour, r);
    break;
  case ELayoutKind::Caption:
    // The displays of the top bar and the unison and range readouts sit in dark wells.
    if (std::string_view(row.style.mFont) == "revolt-lcd" || row.style.mAlign == EAlign::Far)
      g.FillRoundRect(kWellColour, r, 3.0f);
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
  switch (row.namePlace)
  {
  case ENamePlace::None:
    break;
  case ENamePlace::Above:
    g.DrawText(kNameStyle, row.name, IRECT(r.L - 15, r.T - 19, r.R + 15, r.T - 5));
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
  g.FillRect(kKeyGap, r);
  for (int key = 0; key < VXKeyboardControl::kNumKeys; ++key)
    if (!keys.IsBlackKey(key))
      g.FillRect(kWhiteKey, IRECT(keys.KeyLeft(key) + 0.5f, r.T,
                                  keys.KeyLeft(key) + keys.WhiteKeyWidth() - 0.5f, r.B));
  for (int key = 0; key < VXKeyboardControl::kNumKeys; ++key)
    if (keys.IsBlackKey(key))
      g.FillRect(kBlackKey, IRECT(keys.KeyLeft(key), r.T, keys.KeyLeft(key) + keys.BlackKeyWidth(),
                                  keys.BlackKeyBottom()));
}

PixelBuffer DrawEditorBackground(IPlugProcessor& delegate, float scale)
{
  IGraphics g(delegate, kEditorWidth, kEditorHeight, scale);
  LoadEditorFonts(g);
  g.AttachControl(std::make_unique<LayoutBackgroundControl>(g.GetBounds()));
  g.DrawAll();
  return g.Pixels();
}

#include "ui/layout_editor.h"

#include "platform/factory_bank_folder.h"
#include "plugin/vantrix.h"
#include "ui/computer_keyboard.h"
#include "ui/control_tags.h"
#include "ui/editor_layout_table.h"
#include "ui/ibutton_control.h"
#include "ui/igraphics.h"
#include "ui/parameter_readout.h"
#include "ui/picture_controls.h"
#include "ui/preset_browser_layout.h"
#include "ui/settings_menu.h"
#include "ui/vx_button_control.h"
#include "ui/vx_caption_control.h"
#include "ui/vx_image_strip_control.h"
#include "ui/vx_keyboard_control.h"
#include "ui/vx_knob_control.h"
#include "ui/vx_pitch_bend_control.h"
#include "ui/vx_seq_control.h"
#include "ui/vx_slider_control.h"

#include <memory>

namespace
{
constexpr double kKnobGearing = 10.0;
constexpr double kFineSliderGearing = 10.0;
constexpr double kSliderGearing = 4.0;
const IColor kKeyFrame(0, 18, 18, 18);

std::unique_ptr<IControl> MakeSlider(IGraphics& g, const LayoutRow& row)
{
  const ISVG empty = g.LoadSVG("empty.svg");
  switch (row.kind)
  {
  case ELayoutKind::SliderV10:
    return std::make_unique<VXSliderControl>(row.rect, g.LoadSVG("slider-handle.svg"), empty,
                                             row.param, kFineSliderGearing, EDirection::Vertical);
  case ELayoutKind::SliderH4:
    return std::make_unique<VXSliderControl>(row.rect, g.LoadSVG("slider-handle-h.svg"), empty,
                                             row.param, kSliderGearing, EDirection::Horizontal);
  case ELayoutKind::HiddenSlider:
    return std::make_unique<VXSliderControl>(row.rect, empty, empty, row.param, kSliderGearing,
                                             EDirection::Vertical);
  default:
    return std::make_unique<VXSliderControl>(row.rect, g.LoadSVG("slider-handle.svg"), empty,
                                             row.param, kSliderGearing, EDirection::Vertical);
  }
}

std::unique_ptr<IControl> MakeCaption(const LayoutRow& row)
{
  auto caption = std::make_unique<VXCaptionControl>(row.rect, row.param, row.style, row.background);
  if (!row.labels.empty()) caption->SetLabels(row.labels);
  return caption;
}

/** The settings button: no face of its own over the background's symbol. */
std::unique_ptr<IControl> MakeSettingsButton(IGraphics& g, Vantrix& plug, const LayoutRow& row)
{
  IVStyle style = IVStyle::AllColors(IColor(0, 0, 0, 0));
  style.showLabel = false;
  return std::make_unique<VXButtonControl>(
      row.rect, [&g, &plug](IControl& button) { OpenSettingsMenu(g, plug, button); }, "", style);
}

/** The control of one row of steps 4 and 9 (the browser is made apart). */
std::unique_ptr<IControl> MakeControl(IGraphics& g, Vantrix& plug, const LayoutRow& row)
{
  switch (row.kind)
  {
  case ELayoutKind::Knob:
    return std::make_unique<VXKnobControl>(row.rect, g.LoadSVG("knob.svg"), row.param,
                                           kKnobGearing);
  case ELayoutKind::SliderV10:
  case ELayoutKind::SliderV4:
  case ELayoutKind::SliderH4:
  case ELayoutKind::HiddenSlider:
    return MakeSlider(g, row);
  case ELayoutKind::ImageStrip:
    return std::make_unique<VXImageStripControl>(row.rect, g.LoadSVG(row.picture), row.param,
                                                 row.invert, row.frameStep);
  case ELayoutKind::Caption:
    return MakeCaption(row);
  case ELayoutKind::Text:
    return std::make_unique<ITextControl>(row.rect, row.picture, row.style, row.background);
  case ELayoutKind::Keyboard:
    return std::make_unique<VXKeyboardControl>(row.rect, kKeyFrame);
  case ELayoutKind::Wheel:
    return std::make_unique<VXPitchBendControl>(row.rect, row.wheelKind, row.param);
  case ELayoutKind::SeqDisplay:
    return std::make_unique<VXSeqControl>(row.rect);
  case ELayoutKind::SettingsButton:
    return MakeSettingsButton(g, plug, row);
  case ELayoutKind::Picture:
    return std::make_unique<ISVGControl>(row.rect, g.LoadSVG(row.picture));
  case ELayoutKind::PresetBrowser:
    break;
  }
  return nullptr;
}

/** Every bound editor control shows its parameter in the readout while the pointer is on it. */
void SetHoverReadout(IGraphics& g, ParameterReadout& readout)
{
  g.ForAllControls(
      [&readout](IControl& control)
      {
        auto* vx = dynamic_cast<VXControl*>(&control);
        if (!vx || control.GetParamIdx() == IControl::kNoParameter) return;
        vx->SetHoverFunctions([&readout](IControl& c) { readout.Show(c.GetParamIdx()); },
                              [&readout](IControl&) { readout.Hide(); });
      });
}

void AttachRow(IGraphics& g, Vantrix& plug, const LayoutRow& row)
{
  g.AttachControl(MakeControl(g, plug, row), row.tag, row.group);
}
} // namespace

void LoadEditorFonts(IGraphics& g)
{
  g.LoadFont("DefaultFont", "TeX-Gyre-Adventor-Bold.ttf");
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.LoadFont("revolt-lcd", "revolt-lcd.ttf");
}

void LayoutEditor(IGraphics& g, Vantrix& plug, ParameterReadout& readout)
{
  g.EnableMouseOver(true);
  LoadEditorFonts(g);
  g.AttachBackground(kBackgroundPicture);
  const auto rows = EditorLayoutRows();
  // The controls up to the browser are the editor's own; the browser and the readout come after
  // the hover functions, which they do not get.
  auto row = rows.begin();
  for (; row != rows.end() && row->kind != ELayoutKind::PresetBrowser; ++row)
    AttachRow(g, plug, *row);
  if (auto* version = dynamic_cast<ITextControl*>(g.GetControlWithTag(kVersionLabelTag)))
    version->SetStr(kEditorVersionText);
  SetHoverReadout(g, readout);
  AttachPresetBrowser(g, plug, FactoryBankFolder());
  if (row != rows.end()) ++row;
  for (; row != rows.end(); ++row)
    AttachRow(g, plug, *row);
  readout.Hide();
}

#pragma once
// The editor's layout as data: every control in attach order (later rows draw on top of, and are
// hit before, earlier ones) with its rectangle, parameter, tag, group, style and labels, and the
// panels and names the background paints around them. The layout function attaches the rows and
// the background draws from the same rows, so a moved control takes its name along.

#include "graphics/icolor.h"
#include "graphics/irect.h"
#include "graphics/itext.h"
#include "ui/icontrol.h"

#include <span>
#include <string_view>

/** What a row attaches. */
enum class ELayoutKind
{
  Knob,           // VXKnobControl with "knob.svg", gearing 10
  SliderV10,      // vertical VXSliderControl, gearing 10
  SliderV4,       // vertical VXSliderControl, gearing 4
  SliderH4,       // horizontal VXSliderControl, gearing 4
  HiddenSlider,   // vertical, gearing 4, with invisible handle and track
  ImageStrip,     // VXImageStripControl of the row's picture
  Caption,        // VXCaptionControl
  Text,           // ITextControl showing the row's text
  Keyboard,       // VXKeyboardControl
  Wheel,          // VXPitchBendControl of the row's wheel kind
  SeqDisplay,     // VXSeqControl
  SettingsButton, // invisible VXButtonControl that opens the settings menu
  PresetBrowser,  // VXPresetManagerControl
  Picture,        // ISVGControl of the row's picture
};

/** Where the background paints a row's name. */
enum class ENamePlace
{
  None,
  Above,
  Below,
  Left,
  Right,
};

struct LayoutRow
{
  ELayoutKind kind;
  IRECT rect;
  int param = IControl::kNoParameter;
  int tag = IControl::kNoTag;
  /** The picture of strips and pictures, the text of text rows. */
  std::string_view picture = {};
  IText style = {};
  IColor background = IColor(0, 0, 0, 0);
  /** Caption labels by the parameter's integer value; empty shows the display texts. */
  std::span<const std::string_view> labels = {};
  std::string_view group = {};
  bool invert = false;
  int frameStep = -1;
  int wheelKind = 0;
  /** The name the background paints beside the control. */
  std::string_view name = {};
  ENamePlace namePlace = ENamePlace::None;
};

/** A panel of the background that groups controls, titled at its top centre (or untitled). */
struct LayoutPanel
{
  IRECT rect;
  std::string_view title;
};

/** The background picture, drawn from this table by LayoutBackgroundControl and stored at two
    sizes ("background@2x.png" for double-size screens and zooms). */
constexpr std::string_view kBackgroundPicture = "background.png";
/** The readout's group: the hovered parameter's name and value over the preset bar. */
constexpr std::string_view kReadoutGroup = "PARAMETER";
/** The instrument's version, shown in the lower right corner. */
constexpr std::string_view kEditorVersionText = "1.0.10";

/** Every control of the editor, in attach order. */
std::span<const LayoutRow> EditorLayoutRows();
/** The background's panels. */
std::span<const LayoutPanel> EditorLayoutPanels();

#include "ui/test_page_layout.h"

#include "engine/param_ids.h"
#include "platform/factory_bank_folder.h"
#include "plugin/iparam.h"
#include "plugin/plug_processor.h"
#include "plugin/vantrix.h"
#include "ui/control_tags.h"
#include "ui/ibutton_control.h"
#include "ui/igraphics.h"
#include "ui/picture_controls.h"
#include "ui/preset_browser_layout.h"
#include "ui/vx_button_control.h"
#include "ui/vx_caption_control.h"
#include "ui/vx_image_strip_control.h"
#include "ui/vx_keyboard_control.h"
#include "ui/vx_knob_control.h"
#include "ui/vx_pitch_bend_control.h"
#include "ui/vx_seq_control.h"
#include "ui/vx_slider_control.h"

#include <array>
#include <cctype>
#include <memory>
#include <string>

namespace
{
const IColor kPanelColour(255, 30, 31, 36);
const IColor kGroupColour(255, 40, 42, 48);
const IColor kDim(127, 255, 255, 255);
const IColor kBright(191, 255, 255, 255);
const IColor kLcd(255, 175, 175, 212);
const IColor kTransparent(0, 0, 0, 0);
constexpr double kKnobGearing = 10.0;
constexpr float kKnobSize = 45.0f;

const IColor kWhiteKey(255, 226, 226, 230);
const IColor kBlackKey(255, 18, 18, 22);
const IColor kKeyGap(255, 70, 70, 78);
const IColor kWheelWell(255, 12, 12, 14);

// Readout tags: the name and value of the parameter under the pointer.
constexpr int kReadoutNameTag = 44;
constexpr int kReadoutValueTag = 45;

IText Style(float size, const IColor& colour, const char* font = "DefaultFont",
            EAlign align = EAlign::Center)
{
  return IText(size, colour, font, align);
}

std::string UpperCase(std::string text)
{
  for (char& c : text)
    c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/** A titled box that groups controls. */
void AttachGroup(IGraphics& g, const IRECT& r, const char* title)
{
  g.AttachControl(std::make_unique<ITextControl>(r, "", IText(), kGroupColour));
  g.AttachControl(std::make_unique<ITextControl>(IRECT(r.L + 8, r.T + 4, r.R - 8, r.T + 24), title,
                                                 Style(16, kBright, "DefaultFont", EAlign::Near)));
}

/** The keys beneath the on-screen keyboard, which draws only the pressed ones: the picture the
    final editor's background holds, drawn from the keyboard's own key geometry. */
class KeyBedControl : public IControl
{
public:
  explicit KeyBedControl(const VXKeyboardControl& keys) : IControl(keys.GetRECT()), mKeys(keys)
  {
    SetIgnoreMouse(true);
  }

  void Draw(IGraphics& g) override
  {
    g.FillRect(kKeyGap, mRect);
    for (int key = 0; key < VXKeyboardControl::kNumKeys; ++key)
      if (!mKeys.IsBlackKey(key))
        g.FillRect(kWhiteKey, IRECT(mKeys.KeyLeft(key) + 0.5f, mRect.T,
                                    mKeys.KeyLeft(key) + mKeys.WhiteKeyWidth() - 0.5f, mRect.B));
    for (int key = 0; key < VXKeyboardControl::kNumKeys; ++key)
      if (mKeys.IsBlackKey(key))
        g.FillRect(kBlackKey,
                   IRECT(mKeys.KeyLeft(key), mRect.T, mKeys.KeyLeft(key) + mKeys.BlackKeyWidth(),
                         mKeys.BlackKeyBottom()));
  }

private:
  const VXKeyboardControl& mKeys;
};

/** A knob with a caption of its value below it. */
void AttachKnob(IGraphics& g, const ISVG& knob, float x, float y, int param)
{
  g.AttachControl(std::make_unique<VXKnobControl>(IRECT::MakeXYWH(x, y, kKnobSize, kKnobSize), knob,
                                                  param, kKnobGearing));
  g.AttachControl(std::make_unique<VXCaptionControl>(IRECT(x - 20, y + 48, x + 65, y + 66), param,
                                                     Style(13, kDim, "Roboto-Regular"),
                                                     kTransparent));
}

/** A name under a control. */
void AttachLabel(IGraphics& g, float x, float y, float w, const char* text)
{
  g.AttachControl(
      std::make_unique<ITextControl>(IRECT::MakeXYWH(x, y, w, 16), text, Style(14, kDim)));
}

/** Shows the hovered parameter's name and value in the readout. */
void ShowReadout(IGraphics& g, const IControl& control)
{
  const IParam* param = control.GetParam();
  auto* name = static_cast<ITextControl*>(g.GetControlWithTag(kReadoutNameTag));
  auto* value = static_cast<ITextControl*>(g.GetControlWithTag(kReadoutValueTag));
  if (!param || !name || !value) return;
  name->SetStr(UpperCase(std::string(param->Name()) + ": "));
  std::string text(param->CurrentValueText().view());
  if (!param->FindDisplayText(param->Value()) && !param->Label().empty())
    text += " " + std::string(param->Label());
  value->SetStr(UpperCase(text));
}

void HideReadout(IGraphics& g)
{
  for (int tag : {kReadoutNameTag, kReadoutValueTag})
    if (auto* text = static_cast<ITextControl*>(g.GetControlWithTag(tag))) text->SetStr("");
}

void LoadResources(IGraphics& g)
{
  g.LoadFont("DefaultFont", "TeX-Gyre-Adventor-Bold.ttf");
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.LoadFont("revolt-lcd", "revolt-lcd.ttf");
}

void AttachKnobs(IGraphics& g)
{
  const ISVG knob = g.LoadSVG("knob.svg");
  AttachGroup(g, IRECT(20, 70, 520, 220), "KNOBS");
  const int params[] = {kOsc1Freq,       kFilterCutoff, kFilterResonance,
                        kLfo1FreqSynced, kGlide,        kUnisonDetune};
  float x = 50;
  for (int param : params)
  {
    AttachKnob(g, knob, x, 110, param);
    x += 75;
  }
}

void AttachSliders(IGraphics& g)
{
  const ISVG handle = g.LoadSVG("slider-handle.svg");
  const ISVG handleH = g.LoadSVG("slider-handle-h.svg");
  const ISVG empty = g.LoadSVG("empty.svg");
  AttachGroup(g, IRECT(540, 70, 1060, 220), "SLIDERS");
  g.AttachControl(std::make_unique<VXSliderControl>(IRECT(570, 106, 590, 187), handle, empty,
                                                    kOsc1FreqMod, 10.0, EDirection::Vertical));
  AttachLabel(g, 555, 192, 50, "MOD");
  const int envelope[] = {kAmpEnvAttack, kAmpEnvDecay, kAmpEnvSustain, kAmpEnvRelease};
  const char* names[] = {"A", "D", "S", "R"};
  for (int i = 0; i < 4; ++i)
  {
    const float x = 630.0f + float(i) * 35.0f;
    g.AttachControl(std::make_unique<VXSliderControl>(IRECT(x, 106, x + 20, 187), handle, empty,
                                                      envelope[i], 4.0, EDirection::Vertical));
    AttachLabel(g, x - 10, 192, 40, names[i]);
  }
  // Horizontal phase sliders over a painted track.
  for (int i = 0; i < 2; ++i)
  {
    const float y = 120.0f + float(i) * 40.0f;
    g.AttachControl(std::make_unique<ITextControl>(IRECT(800, y + 6, 1000, y + 8), "", IText(),
                                                   IColor(255, 90, 92, 100)));
    g.AttachControl(std::make_unique<VXSliderControl>(IRECT(800, y, 1000, y + 14), handleH, empty,
                                                      i == 0 ? kOsc1PhaseOffset : kOsc2PhaseOffset,
                                                      4.0, EDirection::Horizontal));
    AttachLabel(g, 1000, y - 1, 50, i == 0 ? "PH1" : "PH2");
  }
}

struct StripSpec
{
  const char* svg;
  int param;
  IRECT rect;
  const char* label;
  bool invert = false;
  int frameStep = -1;
};

void AttachStrips(IGraphics& g)
{
  AttachGroup(g, IRECT(20, 240, 700, 420), "SELECTORS AND SWITCHES");
  const StripSpec strips[] = {
      {"select-osc.svg", kOsc1Type, IRECT(40, 280, 90, 320), "OSC1"},
      {"select-sub.svg", kSubType, IRECT(110, 280, 160, 320), "SUB"},
      {"select-lfo.svg", kLfo1Type, IRECT(180, 280, 230, 320), "LFO1"},
      {"select-arp-mode.svg", kArpMode, IRECT(250, 280, 300, 320), "ARP"},
      {"select-scale.svg", kOsc1Scale, IRECT(320, 275, 350, 352), "OCT", true},
      {"select-hq.svg", kQuality, IRECT(370, 280, 410, 310), "HQ"},
      {"b-a440.svg", kA440, IRECT(430, 285, 466, 305), "A440"},
      {"b-on.svg", kFilterDriveActive, IRECT(480, 285, 516, 305), "DRIVE"},
      {"b-tempo-sync.svg", kLfo1TempoSync, IRECT(540, 288, 555, 303), "SYNC"},
      {"b-restart.svg", kLfo1Restart, IRECT(590, 288, 605, 303), "RST"},
      {"b-play.svg", kArpPitchTo, IRECT(640, 288, 655, 303), "PITCH", false, 17},
  };
  for (const StripSpec& s : strips)
  {
    g.AttachControl(std::make_unique<VXImageStripControl>(s.rect, g.LoadSVG(s.svg), s.param,
                                                          s.invert, s.frameStep));
    AttachLabel(g, s.rect.MW() - 30, 356, 60, s.label);
  }
  // A transparent caption over the oscillator strip: a click opens the menu of its entries.
  g.AttachControl(std::make_unique<VXCaptionControl>(strips[0].rect, kOsc1Type,
                                                     Style(16, kTransparent), kTransparent));
}

void AttachCaptions(IGraphics& g)
{
  AttachGroup(g, IRECT(720, 240, 1060, 410), "CAPTIONS");
  auto* source = g.AttachControl(std::make_unique<VXCaptionControl>(
      IRECT(740, 280, 840, 302), kOsc1FreqModSource, Style(16, kDim), kTransparent));
  source->SetLabels({"-", "LFO1", "LFO2", "L1+2", "A.ENV", "F.ENV", "L1 DLY", "L2 DLY"});
  auto* unison = g.AttachControl(std::make_unique<VXCaptionControl>(
      IRECT(860, 270, 910, 310), kUnisonVoices, Style(10, kLcd, "revolt-lcd"), kTransparent));
  unison->SetLabels({"1", "2", "4", "6", "4E", "8E", "6*8"});
  g.AttachControl(std::make_unique<VXCaptionControl>(IRECT(930, 270, 980, 310), kArpRange,
                                                     Style(10, kLcd, "revolt-lcd"), kTransparent));
  g.AttachControl(std::make_unique<VXCaptionControl>(IRECT(740, 320, 1040, 345), kFilterType,
                                                     Style(19.5f, kBright), kTransparent));
  g.AttachControl(std::make_unique<VXCaptionControl>(IRECT(740, 350, 1040, 375), kDelayType,
                                                     Style(19.5f, kBright), kTransparent));
  g.AttachControl(std::make_unique<VXCaptionControl>(IRECT(740, 380, 1040, 405), kPolyphony,
                                                     Style(17, kLcd, "DefaultFont", EAlign::Far),
                                                     kTransparent));
}

/** A button that switches the computer keyboard's note entry, its state written below it. */
void AttachButtonAndReadout(IGraphics& g, Vantrix& plug)
{
  auto* state = g.AttachControl(
      std::make_unique<ITextControl>(IRECT(20, 468, 180, 486), "", Style(13, kDim)));
  const auto showState = [&plug, state]
  { state->SetStr(plug.ComputerKeyboardFlag() != 0.0f ? "LETTERS PLAY NOTES" : "LETTERS OFF"); };
  showState();
  IVStyle style;
  style.labelText = Style(16, IColor(255, 20, 20, 24));
  style.roundness = 0.3f;
  g.AttachControl(std::make_unique<VXButtonControl>(
      IRECT(40, 436, 160, 466),
      [&plug, showState](IControl& button)
      {
        SplashClickActionFunc(button);
        plug.ToggleComputerKeyboard();
        showState();
      },
      "QWERTY", style));
  g.AttachControl(
      std::make_unique<ISVGControl>(IRECT(200, 436, 815, 485), g.LoadSVG("bg-parameter.svg")));
  g.AttachControl(std::make_unique<ITextControl>(IRECT(252, 436, 520, 485), "",
                                                 Style(20, kLcd, "DefaultFont", EAlign::Near)),
                  kReadoutNameTag);
  g.AttachControl(std::make_unique<ITextControl>(IRECT(520, 436, 800, 485), "",
                                                 Style(20, kBright, "DefaultFont", EAlign::Near)),
                  kReadoutValueTag);
  AttachLabel(g, 825, 452, 235, "hover a control to read it");
}

/** The sequencer's step display under the captions, on a dark strip of its own. */
void AttachSequencerDisplay(IGraphics& g)
{
  const IRECT display(869, 414, 1039, 429);
  g.AttachControl(std::make_unique<ITextControl>(display, "", IText(), kWheelWell));
  AttachLabel(g, 819, 414, 50, "SEQ");
  g.AttachControl(std::make_unique<VXSeqControl>(display), kSeqDisplayTag);
}

/** The pitch-bend, modulation and aftertouch wheels and the 49-key keyboard. */
void AttachKeyboardAndWheels(IGraphics& g)
{
  AttachGroup(g, IRECT(20, 497, 190, 640), "WHEELS");
  struct Wheel
  {
    float x;
    int kind;
    int param;
    const char* label;
  };
  const std::array<Wheel, 3> wheels = {{
      {46, VXPitchBendControl::kPitchBend, IControl::kNoParameter, "BEND"},
      {99, VXPitchBendControl::kModulation, kModWheel, "MOD"},
      {152, VXPitchBendControl::kNoMidi, kAftertouch, "AT"},
  }};
  for (const Wheel& w : wheels)
  {
    const IRECT r(w.x, 536, w.x + 15, 604);
    g.AttachControl(std::make_unique<ITextControl>(r, "", IText(), kWheelWell));
    g.AttachControl(std::make_unique<VXPitchBendControl>(r, w.kind, w.param));
    AttachLabel(g, r.MW() - 25, 610, 50, w.label);
  }
  auto keyboard =
      std::make_unique<VXKeyboardControl>(IRECT(200, 501, 1070, 650), IColor(0, 18, 18, 18));
  g.AttachControl(std::make_unique<KeyBedControl>(*keyboard));
  g.AttachControl(std::move(keyboard), kKeyboardTag);
}

/** Every bound editor control shows its parameter in the readout while the pointer is on it. */
void SetHoverReadout(IGraphics& g)
{
  g.ForAllControls(
      [&g](IControl& control)
      {
        auto* vx = dynamic_cast<VXControl*>(&control);
        if (!vx || control.GetParamIdx() == IControl::kNoParameter) return;
        vx->SetHoverFunctions([&g](IControl& c) { ShowReadout(g, c); },
                              [&g](IControl&) { HideReadout(g); });
      });
}

/** The preset bar in its place at the top left, over a plate that marks its buttons (the final
    editor's background picture paints them); the browser opens over the page below it. */
void AttachPresetBar(IGraphics& g, Vantrix& plug)
{
  g.AttachControl(
      std::make_unique<ITextControl>(IRECT(54, 9, 624, 43), "", IText(), IColor(255, 19, 19, 19)));
  const char* marks[] = {"<", ">", "S"};
  for (int i = 0; i < 3; ++i)
  {
    const float x = 537.0f + 25.0f * float(i);
    g.AttachControl(
        std::make_unique<ITextControl>(IRECT(x, 11, x + 25, 39), marks[i], Style(16, kDim)));
  }
  AttachPresetBrowser(g, plug, FactoryBankFolder());
}
} // namespace

void LayoutTestPage(IGraphics& g, Vantrix& plug)
{
  g.EnableMouseOver(true);
  LoadResources(g);
  g.AttachControl(std::make_unique<ITextControl>(g.GetBounds(), "", IText(), kPanelColour));
  g.AttachControl(std::make_unique<ITextControl>(IRECT(640, 15, 1060, 55), "CONTROL TEST PAGE",
                                                 Style(28, kLcd, "DefaultFont", EAlign::Far)));
  AttachKnobs(g);
  AttachSliders(g);
  AttachStrips(g);
  AttachCaptions(g);
  AttachSequencerDisplay(g);
  AttachButtonAndReadout(g, plug);
  AttachKeyboardAndWheels(g);
  SetHoverReadout(g);
  AttachPresetBar(g, plug);
}

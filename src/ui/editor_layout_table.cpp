#include "ui/editor_layout_table.h"

#include "engine/param_ids.h"
#include "ui/control_tags.h"
#include "ui/preset_browser_layout.h"
#include "ui/vx_pitch_bend_control.h"

#include <array>
#include <vector>

namespace
{
using enum ENamePlace;
constexpr int kNoTag = IControl::kNoTag;

const IColor kDim(127, 255, 255, 255);
const IColor kBright(191, 255, 255, 255);
const IColor kLcd(255, 175, 175, 212);
const IColor kInvisible(0, 0, 0, 0);
const IColor kReadoutPlate(255, 19, 19, 19);

const IText kLabelStyle(16, kDim, "DefaultFont", EAlign::Center);
// A caption that draws nothing: it gives the strip beneath it a caption's menu of entries.
const IText kOverStripStyle(16, kInvisible, "DefaultFont", EAlign::Center);
const IText kTypeStyle(19.5f, kBright, "DefaultFont", EAlign::Center);
const IText kLcdStyle(10, kLcd, "revolt-lcd", EAlign::Center);
const IText kTopBarStyle(17, kLcd, "DefaultFont", EAlign::Far);
const IText kVoiceAssignStyle(15, kLcd, "DefaultFont", EAlign::Far);
const IText kVersionStyle(14, IColor(80, 255, 255, 255), "DefaultFont", EAlign::Far);
const IText kReadoutNameStyle(20, kLcd, "DefaultFont", EAlign::Near);
const IText kReadoutValueStyle(20, kBright, "DefaultFont", EAlign::Near);

constexpr std::array<std::string_view, 8> kModSources = {"-",     "LFO1",  "LFO2",   "L1+2",
                                                         "A.ENV", "F.ENV", "L1 DLY", "L2 DLY"};
constexpr std::array<std::string_view, 7> kFilterModSources = {"-",     "LFO1",   "LFO2",  "L1+2",
                                                               "A.ENV", "L1 DLY", "L2 DLY"};
constexpr std::array<std::string_view, 2> kSubOctaves = {"-1", "-2"};
constexpr std::array<std::string_view, 7> kUnisonCounts = {"1", "2", "4", "6", "4E", "8E", "6*8"};
constexpr std::array<std::string_view, 4> kGlideModes = {"OFF", "AUTO", "RETRIG", "ON"};
constexpr std::array<std::string_view, 2> kVoiceAssigns = {"REUSE", "NEW"};
constexpr std::array<std::string_view, 5> kWheelDestinations = {"-", "LFO1", "LFO2", "L1+2",
                                                                "FILT"};

LayoutRow Knob(const IRECT& r, int param, std::string_view name, int tag = kNoTag,
               ENamePlace place = Above)
{
  return {.kind = ELayoutKind::Knob,
          .rect = r,
          .param = param,
          .tag = tag,
          .name = name,
          .namePlace = place};
}

LayoutRow Slider(ELayoutKind kind, const IRECT& r, int param, std::string_view name = {},
                 ENamePlace place = None, int tag = kNoTag)
{
  return {.kind = kind, .rect = r, .param = param, .tag = tag, .name = name, .namePlace = place};
}

LayoutRow Strip(const IRECT& r, int param, std::string_view svg, std::string_view name = {},
                ENamePlace place = None, int tag = kNoTag)
{
  return {.kind = ELayoutKind::ImageStrip,
          .rect = r,
          .param = param,
          .tag = tag,
          .picture = svg,
          .name = name,
          .namePlace = place};
}

LayoutRow Caption(const IRECT& r, int param, const IText& style,
                  std::span<const std::string_view> labels = {}, std::string_view name = {},
                  ENamePlace place = None, int tag = kNoTag)
{
  return {.kind = ELayoutKind::Caption,
          .rect = r,
          .param = param,
          .tag = tag,
          .style = style,
          .labels = labels,
          .name = name,
          .namePlace = place};
}

LayoutRow Text(const IRECT& r, int tag, std::string_view text, const IText& style = kLabelStyle)
{
  return {.kind = ELayoutKind::Text, .rect = r, .tag = tag, .picture = text, .style = style};
}

LayoutRow Wheel(const IRECT& r, int kind, int param, std::string_view name)
{
  return {.kind = ELayoutKind::Wheel,
          .rect = r,
          .param = param,
          .wheelKind = kind,
          .name = name,
          .namePlace = Below};
}

LayoutRow Readout(int tag, const IText& style)
{
  return {.kind = ELayoutKind::Text,
          .rect = IRECT(62, 0, 312, 49),
          .tag = tag,
          .style = style,
          .background = kReadoutPlate,
          .group = kReadoutGroup};
}

const std::vector<LayoutRow>& Rows()
{
  static const std::vector<LayoutRow> rows = {
      // Oscillator 1.
      Strip({39, 118, 89, 158}, kOsc1Type, "select-osc.svg", "WAVE", Above),
      Caption({39, 118, 89, 158}, kOsc1Type, kOverStripStyle),
      {.kind = ELayoutKind::ImageStrip,
       .rect = {49, 198, 79, 275},
       .param = kOsc1Scale,
       .picture = "select-scale.svg",
       .invert = true},
      Knob({101, 114, 146, 159}, kOsc1Freq, "FREQ"),
      Slider(ELayoutKind::SliderV10, {114, 166, 134, 247}, kOsc1FreqMod),
      Caption({98, 251, 151, 273}, kOsc1FreqModSource, kLabelStyle, kModSources),
      Knob({161, 114, 206, 159}, kOsc1Param, {}, kOsc1ShapeKnobTag, None),
      Slider(ELayoutKind::SliderV10, {174, 166, 194, 247}, kOsc1ParamMod, {}, None,
             kOsc1ShapeModTag),
      Caption({158, 251, 211, 273}, kOsc1ParamModSource, kLabelStyle, kModSources, {}, None,
              kOsc1ShapeModSourceTag),
      Text({161, 93, 206, 109}, kOsc1ShapeLabelTag, "-"),
      // Oscillator 2.
      Strip({239, 118, 289, 158}, kOsc2Type, "select-osc.svg", "WAVE", Above),
      Caption({239, 118, 289, 158}, kOsc2Type, kOverStripStyle),
      {.kind = ELayoutKind::ImageStrip,
       .rect = {249, 198, 279, 275},
       .param = kOsc2Scale,
       .picture = "select-scale.svg",
       .invert = true},
      Knob({301, 114, 346, 159}, kOsc2Freq, "FREQ"),
      Slider(ELayoutKind::SliderV10, {314, 166, 334, 247}, kOsc2FreqMod),
      Caption({298, 251, 351, 273}, kOsc2FreqModSource, kLabelStyle, kModSources),
      Knob({361, 114, 406, 159}, kOsc2Param, {}, kOsc2ShapeKnobTag, None),
      Slider(ELayoutKind::SliderV10, {374, 166, 394, 247}, kOsc2ParamMod, {}, None,
             kOsc2ShapeModTag),
      Caption({358, 251, 411, 273}, kOsc2ParamModSource, kLabelStyle, kModSources, {}, None,
              kOsc2ShapeModSourceTag),
      Text({361, 93, 406, 109}, kOsc2ShapeLabelTag, "-"),
      Strip({218, 64, 233, 79}, kOscRestart, "b-restart.svg", "RST", Below),
      Slider(ELayoutKind::SliderH4, {41, 157, 88, 171}, kOsc1PhaseOffset),
      Slider(ELayoutKind::SliderH4, {240, 157, 287, 171}, kOsc2PhaseOffset),
      // Filter.
      Caption({440, 57, 609, 82}, kFilterType, kTypeStyle),
      Knob({441, 114, 486, 159}, kFilterCutoff, "CUTOFF"),
      Slider(ELayoutKind::SliderV10, {454, 166, 474, 247}, kFilterMod),
      Caption({438, 251, 491, 273}, kFilterModSource, kLabelStyle, kFilterModSources),
      Knob({501, 114, 546, 159}, kFilterResonance, "RESO"),
      Knob({561, 114, 606, 159}, kFilterEnvelope, "ENV"),
      Knob({561, 194, 606, 239}, kFilterDrive, {}, kFilterDriveKnobTag, None),
      Knob({561, 194, 606, 239}, kHighPassFilter, {}, kHighPassKnobTag, None),
      Knob({501, 194, 546, 239}, kFilterKeyTracking, "KEY"),
      Text({561, 172, 606, 188}, kFilterSecondLabelTag, "DRIVE"),
      Strip({566, 253, 604, 273}, kFilterDriveActive, "b-on.svg", {}, None, kFilterDriveSwitchTag),
      Strip({566, 253, 604, 273}, kHighPassFilterActive, "b-on.svg", {}, None, kHighPassSwitchTag),
      // Envelopes: filter above, amplifier below.
      Slider(ELayoutKind::SliderV4, {660, 114, 680, 195}, kFilterEnvAttack, "A", Above),
      Slider(ELayoutKind::SliderV4, {695, 114, 715, 195}, kFilterEnvDecay, "D", Above),
      Slider(ELayoutKind::SliderV4, {730, 114, 750, 195}, kFilterEnvSustain, "S", Above),
      Slider(ELayoutKind::SliderV4, {765, 114, 785, 195}, kFilterEnvRelease, "R", Above),
      Slider(ELayoutKind::SliderV4, {800, 114, 820, 195}, kFilterEnvVelocity, "V", Above),
      Slider(ELayoutKind::SliderV4, {660, 199, 680, 280}, kAmpEnvAttack, "AMP", Left),
      Slider(ELayoutKind::SliderV4, {695, 199, 715, 280}, kAmpEnvDecay),
      Slider(ELayoutKind::SliderV4, {730, 199, 750, 280}, kAmpEnvSustain),
      Slider(ELayoutKind::SliderV4, {765, 199, 785, 280}, kAmpEnvRelease),
      Slider(ELayoutKind::SliderV4, {800, 199, 820, 280}, kAmpEnvVelocity),
      // LFO 1 and LFO 2.
      Strip({1022, 64, 1037, 79}, kLfo1Restart, "b-restart.svg", "RST", Left),
      Strip({870, 64, 885, 79}, kLfo1TempoSync, "b-tempo-sync.svg", "SYNC", Right),
      Strip({868, 118, 918, 158}, kLfo1Type, "select-lfo.svg", "WAVE", Above),
      Caption({868, 118, 918, 158}, kLfo1Type, kOverStripStyle),
      Knob({930, 114, 975, 159}, kLfo1Freq, "RATE", kLfo1FreqTag),
      Knob({930, 114, 975, 159}, kLfo1FreqSynced, {}, kLfo1FreqSyncedTag, None),
      Knob({990, 114, 1035, 159}, kLfo1Delay, "DELAY"),
      Strip({1022, 181, 1037, 196}, kLfo2Restart, "b-restart.svg", "RST", Left),
      Strip({870, 181, 885, 196}, kLfo2TempoSync, "b-tempo-sync.svg", "SYNC", Right),
      Strip({868, 235, 918, 275}, kLfo2Type, "select-lfo.svg", "WAVE", Above),
      Caption({868, 235, 918, 275}, kLfo2Type, kOverStripStyle),
      Knob({930, 231, 975, 276}, kLfo2Freq, "RATE", kLfo2FreqTag),
      Knob({930, 231, 975, 276}, kLfo2FreqSynced, {}, kLfo2FreqSyncedTag, None),
      Knob({990, 231, 1035, 276}, kLfo2Delay, "DELAY"),
      // Mixer.
      Strip({39, 361, 89, 401}, kSubType, "select-sub.svg", "SUB", Above),
      Caption({39, 361, 89, 401}, kSubType, kOverStripStyle),
      Caption({39, 409, 89, 431}, kSubOctave, kLabelStyle, kSubOctaves),
      Slider(ELayoutKind::SliderV4, {106, 355, 126, 436}, kSubVolume, "SUB", Above),
      Slider(ELayoutKind::SliderV4, {141, 355, 161, 436}, kOsc1Volume, "OSC1", Above),
      Slider(ELayoutKind::SliderV4, {176, 355, 196, 436}, kOsc2Volume, "OSC2", Above),
      Slider(ELayoutKind::SliderV4, {211, 355, 231, 436}, kRingModVolume, "RING", Above),
      Slider(ELayoutKind::SliderV4, {246, 355, 266, 436}, kNoiseVolume, "NOISE", Above),
      Slider(ELayoutKind::SliderV4, {281, 355, 301, 436}, kVolume, "VOL", Above),
      // Unison.
      Caption({333, 360, 383, 400}, kUnisonVoices, kLcdStyle, kUnisonCounts, "VOICES", Above),
      Knob({395, 357, 440, 402}, kUnisonDetune, "DETUNE"),
      Knob({455, 357, 500, 402}, kUnisonStereo, "STEREO"),
      // Delay effect.
      Caption({533, 300, 697, 325}, kDelayType, kTypeStyle),
      Strip({535, 307, 550, 322}, kFxTempoSync, "b-tempo-sync.svg", {}, None, kFxTempoSyncTag),
      Slider(ELayoutKind::SliderV4, {535, 355, 555, 436}, kFxParam1, {}, None, kFxParam1Tag),
      Slider(ELayoutKind::SliderV4, {535, 355, 555, 436}, kFxTime, {}, None, kFxTimeTag),
      Slider(ELayoutKind::SliderV4, {535, 355, 555, 436}, kFxTimeSynced, {}, None,
             kFxTimeSyncedTag),
      Slider(ELayoutKind::SliderV4, {570, 355, 590, 436}, kFxParam2),
      Slider(ELayoutKind::SliderV4, {605, 355, 625, 436}, kFxParam3),
      Slider(ELayoutKind::SliderV4, {640, 355, 660, 436}, kFxParam4),
      Slider(ELayoutKind::SliderV4, {675, 355, 695, 436}, kFxMix),
      Text({522, 336, 567, 352}, kFirstDelayLabelTag, "TIME"),
      Text({557, 336, 602, 352}, kFirstDelayLabelTag + 1, "FEED"),
      Text({592, 336, 637, 352}, kFirstDelayLabelTag + 2, "MOD"),
      Text({627, 336, 672, 352}, kFirstDelayLabelTag + 3, "LP"),
      Text({662, 336, 707, 352}, kFirstDelayLabelTag + 4, "MIX"),
      // Tuning and glide.
      Knob({730, 357, 775, 402}, kTune, "TUNE"),
      Strip({735, 410, 771, 430}, kA440, "b-a440.svg"),
      Knob({790, 357, 835, 402}, kGlide, "GLIDE"),
      Caption({788, 409, 838, 431}, kGlideMode, kLabelStyle, kGlideModes),
      // Arpeggiator.
      {.kind = ELayoutKind::ImageStrip,
       .rect = {1021, 307, 1036, 322},
       .param = kArpPitchTo,
       .picture = "b-play.svg",
       .frameStep = 17,
       .name = "PITCH",
       .namePlace = Left},
      Caption({1021, 307, 1036, 322}, kArpPitchTo, kOverStripStyle),
      Strip({870, 307, 885, 322}, kArpTempoSync, "b-tempo-sync.svg", "SYNC", Right),
      Strip({868, 361, 918, 401}, kArpMode, "select-arp-mode.svg", "MODE", Above),
      Caption({868, 361, 918, 401}, kArpMode, kOverStripStyle),
      Knob({930, 357, 975, 402}, kArpTempo, "TEMPO", kArpTempoTag),
      Knob({930, 357, 975, 402}, kArpTempoSynced, {}, kArpTempoSyncedTag, None),
      Caption({988, 359, 1038, 399}, kArpRange, kLcdStyle, {}, "RANGE", Above),
      {.kind = ELayoutKind::SeqDisplay, .rect = {869, 414, 1039, 429}, .tag = kSeqDisplayTag},
      // The top bar.
      Strip({988, 9, 1028, 39}, kQuality, "select-hq.svg", "QUALITY", Below),
      Caption({920, 9, 985, 39}, kPolyphony, kTopBarStyle, {}, "VOICES", Below, 19),
      Caption({847, 9, 917, 39}, kDrift, kTopBarStyle, {}, "DRIFT", Below),
      // Over the drift's caption: the caption shows the value, the slider changes it.
      Slider(ELayoutKind::HiddenSlider, {847, 9, 917, 39}, kDrift),
      Caption({762, 9, 838, 39}, kTranspose, kTopBarStyle, {}, "TRANSPOSE", Below),
      Caption({663, 9, 759, 39}, kVoiceAssign, kVoiceAssignStyle, kVoiceAssigns, "ASSIGN", Below),
      // Keyboard and wheels.
      {.kind = ELayoutKind::Keyboard, .rect = {200, 501, 1070, 650}, .tag = kKeyboardTag},
      Wheel({46, 536, 61, 604}, VXPitchBendControl::kPitchBend, IControl::kNoParameter, "BEND"),
      Wheel({99, 536, 114, 604}, VXPitchBendControl::kModulation, kModWheel, "MOD"),
      Wheel({152, 536, 167, 604}, VXPitchBendControl::kNoMidi, kAftertouch, "AT"),
      Caption({31, 617, 76, 637}, kPitchBendRange, kLabelStyle),
      Caption({84, 617, 129, 637}, kModWheelDestination, kLabelStyle, kWheelDestinations),
      Caption({137, 617, 182, 637}, kAftertouchDestination, kLabelStyle, kWheelDestinations),
      {.kind = ELayoutKind::SettingsButton, .rect = {1031, 9, 1061, 39}},
      Text({855, 627, 1065, 657}, kVersionLabelTag, {}, kVersionStyle),
      {.kind = ELayoutKind::PresetBrowser, .rect = kPresetBrowserRect, .tag = kPresetBrowserTag},
      // The readout over the preset bar, hidden until a control is hovered.
      {.kind = ELayoutKind::Picture,
       .rect = {10, 0, 625, 49},
       .picture = "bg-parameter.svg",
       .group = kReadoutGroup},
      Readout(kReadoutNameTag, kReadoutNameStyle),
      Readout(kReadoutValueTag, kReadoutValueStyle),
  };
  return rows;
}
} // namespace

std::span<const LayoutRow> EditorLayoutRows()
{
  return Rows();
}

std::span<const LayoutPanel> EditorLayoutPanels()
{
  static const std::array<LayoutPanel, 13> panels = {{
      {{0, 0, 1080, 49}, {}},
      {{28, 50, 214, 285}, "OSCILLATOR 1"},
      {{237, 50, 422, 285}, "OSCILLATOR 2"},
      {{430, 50, 620, 285}, {}},
      {{628, 50, 845, 285}, "FILTER ENVELOPE"},
      {{855, 50, 1050, 167}, "LFO 1"},
      {{855, 173, 1050, 285}, "LFO 2"},
      {{28, 295, 312, 445}, "MIXER"},
      {{322, 295, 510, 445}, "UNISON"},
      {{520, 295, 710, 445}, {}},
      {{720, 295, 845, 445}, "TUNING"},
      {{855, 295, 1050, 445}, "ARP"},
      {{20, 497, 192, 645}, "WHEELS"},
  }};
  return panels;
}

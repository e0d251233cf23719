#include "ui/dependent_controls.h"

#include "engine/param_ids.h"
#include "plugin/plug_processor.h"
#include "ui/control_tags.h"
#include "ui/igraphics.h"
#include "ui/itext_control.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace
{
struct OscillatorControls
{
  int typeParam;
  int labelTag;
  std::array<int, 3> shapeTags; // knob, modulation slider, modulation source
};

constexpr std::array<OscillatorControls, 2> kOscillators = {{
    {kOsc1Type, kOsc1ShapeLabelTag, {kOsc1ShapeKnobTag, kOsc1ShapeModTag, kOsc1ShapeModSourceTag}},
    {kOsc2Type, kOsc2ShapeLabelTag, {kOsc2ShapeKnobTag, kOsc2ShapeModTag, kOsc2ShapeModSourceTag}},
}};

/** A free-running control and its tempo-synced twin in the same place. */
struct SyncedPair
{
  int syncParam;
  int freeTag;
  int syncedTag;
};

constexpr std::array<SyncedPair, 3> kSyncedPairs = {{
    {kLfo1TempoSync, kLfo1FreqTag, kLfo1FreqSyncedTag},
    {kLfo2TempoSync, kLfo2FreqTag, kLfo2FreqSyncedTag},
    {kArpTempoSync, kArpTempoTag, kArpTempoSyncedTag},
}};

// Oscillator waves, filter types and delay types by their list index.
enum EOscType
{
  kPulse = 2,
  kSyncPulse,
  kSyncSaw,
  kSawToPulse,
};
enum EFilterType
{
  kLowPass1,
  kLowPass2,
};
enum EDelayType
{
  kTapeDelay = 3,
  kPhaseDelay1,
  kPhaseDelay2,
};

void Show(IGraphics& g, std::initializer_list<int> tags, bool show)
{
  for (const int tag : tags)
    if (IControl* control = g.GetControlWithTag(tag)) control->Hide(!show);
}

// The label of a knob that does nothing for the chosen type.
constexpr std::string_view kNotApplicable = "N/A";

void Relabel(IGraphics& g, int tag, std::string_view text)
{
  if (auto* label = dynamic_cast<ITextControl*>(g.GetControlWithTag(tag))) label->SetStr(text);
}

/** What an oscillator's shape knob does for a wave; triangle and saw have no shape. */
std::string_view ShapeLabel(int type)
{
  switch (type)
  {
  case kPulse:
    return "PW";
  case kSyncPulse:
  case kSyncSaw:
    return "SYNC";
  case kSawToPulse:
    return "SHAPE";
  default:
    return kNotApplicable;
  }
}

void UpdateOscillator(IGraphics& g, const OscillatorControls& osc, int type)
{
  const std::string_view label = ShapeLabel(type);
  Relabel(g, osc.labelTag, label);
  const bool hasShape = label != kNotApplicable;
  for (const int tag : osc.shapeTags)
    Show(g, {tag}, hasShape);
}

/** Drive belongs to the 2-pole low-pass, the high-pass to the 1-pole; band-pass has neither. */
void UpdateFilter(IGraphics& g, int type)
{
  Show(g, {kHighPassKnobTag, kHighPassSwitchTag}, type == kLowPass1);
  Show(g, {kFilterDriveKnobTag, kFilterDriveSwitchTag}, type == kLowPass2);
  Relabel(g, kFilterSecondLabelTag,
          type == kLowPass1   ? "HP"
          : type == kLowPass2 ? "DRIVE"
                              : kNotApplicable);
}

/** The delay's sliders are time, feedback, modulation, a type's own parameter and mix. */
void UpdateDelay(IGraphics& g, int type, bool tempoSynced)
{
  const std::string_view own = type == kTapeDelay                             ? "TONE"
                               : type == kPhaseDelay1 || type == kPhaseDelay2 ? "RATE"
                                                                              : "LP";
  const std::array<std::string_view, 5> labels = {"TIME", "FEED", "MOD", own, "MIX"};
  for (int i = 0; i < int(labels.size()); ++i)
    Relabel(g, kFirstDelayLabelTag + i, labels[std::size_t(i)]);
  Show(g, {kFxTempoSyncTag}, true);
  // The first effect parameter has no use in the editor; its place belongs to the time.
  Show(g, {kFxParam1Tag}, false);
  Show(g, {kFxTimeTag}, !tempoSynced);
  Show(g, {kFxTimeSyncedTag}, tempoSynced);
}
} // namespace

void UpdateDependentControls(IGraphics& g, const IPlugProcessor& plug, int index)
{
  if (index < 0 || index >= plug.NParams()) return;
  const double value = plug.GetParam(index)->Value();
  for (const OscillatorControls& osc : kOscillators)
    if (index == osc.typeParam) UpdateOscillator(g, osc, int(value));
  if (index == kFilterType) UpdateFilter(g, int(value));
  for (const SyncedPair& pair : kSyncedPairs)
    if (index == pair.syncParam)
    {
      Show(g, {pair.freeTag}, value == 0.0);
      Show(g, {pair.syncedTag}, value != 0.0);
    }
  if (index == kDelayType || index == kFxTempoSync)
    UpdateDelay(g, plug.GetParam(kDelayType)->Int(), plug.GetParam(kFxTempoSync)->Value() != 0.0);
}

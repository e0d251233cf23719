#pragma once
// Control tags: the integers by which editor code finds a control again after the layout
// attached it.

/** The on-screen keyboard, lit by notes from the computer keyboard and the host. */
constexpr int kKeyboardTag = 3;
/** The sequencer display, fed by the idle tick. */
constexpr int kSeqDisplayTag = 17;
/** The version label. */
constexpr int kVersionLabelTag = 2;
/** The readout's name and value of the parameter under the pointer. */
constexpr int kReadoutNameTag = 44;
constexpr int kReadoutValueTag = 45;

// Controls that follow other parameters: labels that name what a knob does for the chosen type,
// and stacked alternatives of which only the one that applies shows.
/** The name above each oscillator's shape knob (pulse width, sync, shape or nothing). */
constexpr int kOsc1ShapeLabelTag = 9;
constexpr int kOsc2ShapeLabelTag = 10;
/** Each oscillator's shape knob, its modulation slider and its modulation source. */
constexpr int kOsc1ShapeKnobTag = 38;
constexpr int kOsc1ShapeModTag = 39;
constexpr int kOsc1ShapeModSourceTag = 40;
constexpr int kOsc2ShapeKnobTag = 41;
constexpr int kOsc2ShapeModTag = 42;
constexpr int kOsc2ShapeModSourceTag = 43;
/** The filter's second knob and switch: drive for the 2-pole low-pass, high-pass for the 1-pole. */
constexpr int kFilterSecondLabelTag = 20;
constexpr int kFilterDriveKnobTag = 21;
constexpr int kFilterDriveSwitchTag = 22;
constexpr int kHighPassKnobTag = 23;
constexpr int kHighPassSwitchTag = 24;
/** Free-running rates and their tempo-synced alternatives in the same place. */
constexpr int kLfo1FreqTag = 25;
constexpr int kLfo2FreqTag = 26;
constexpr int kLfo1FreqSyncedTag = 27;
constexpr int kLfo2FreqSyncedTag = 28;
constexpr int kArpTempoTag = 29;
constexpr int kArpTempoSyncedTag = 30;
constexpr int kFxTimeTag = 31;
constexpr int kFxTimeSyncedTag = 32;
/** The delay's tempo-sync switch, its unused first parameter and the names of its five sliders. */
constexpr int kFxTempoSyncTag = 46;
constexpr int kFxParam1Tag = 47;
constexpr int kFirstDelayLabelTag = 48;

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

#pragma once
// The parameter readout: while the pointer is on a bound control, the preset bar gives way to the
// parameter's name and value (the controls of the readout group, tags kReadoutNameTag and
// kReadoutValueTag).
//
// Thread contract: user-interface thread only.

class IGraphics;
class IParam;

/** Shows the readout group with param's name and value; null shows it empty. */
void ShowReadout(IGraphics& g, const IParam* param);
/** Hides the readout group. */
void HideReadout(IGraphics& g);

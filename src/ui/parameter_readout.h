#pragma once
// The parameter readout: while the pointer is on a bound control, the preset bar gives way to the
// parameter's name and value (the controls of the readout group, tags kReadoutNameTag and
// kReadoutValueTag). A value that changes while shown is shown anew, so dragging a knob keeps
// the readout up; otherwise it hides itself about 3 seconds after it was last shown.
//
// Thread contract: user-interface thread only.

class IGraphics;
class IPlugProcessor;

class ParameterReadout
{
public:
  /** Idle ticks (20 ms each) the readout stays up after it was last shown. */
  static constexpr int kTimeoutTicks = 150;
  /** No parameter shown. */
  static constexpr int kNone = -1;

  /** The readout of plug's parameters in g's readout group. */
  ParameterReadout(IGraphics& g, const IPlugProcessor& plug) : mGraphics(g), mPlug(plug) {}

  /** Shows the group with parameter index's name and value; kNone (or no such parameter) shows
      it without changing its texts. */
  void Show(int index);
  /** Hides the group; no parameter is shown any more. */
  void Hide();
  /** Parameter index has a new value: shown again when it is the one on display. */
  void OnParamChange(int index);
  /** Every idle tick: hides the group at the tick after the timeout. */
  void OnIdleTick();
  /** The parameter on display, or kNone. */
  int Displayed() const { return mDisplayed; }

private:
  void ShowGroup(bool show);

  IGraphics& mGraphics;
  const IPlugProcessor& mPlug;
  int mDisplayed = kNone;
  // Far past the timeout: nothing to hide before the readout was first shown.
  int mTicksSinceShown = 999;
};

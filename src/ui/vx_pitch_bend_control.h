#pragma once
// VXPitchBendControl: a vertical wheel beside the keyboard, dragged like a slider. The pitch-bend
// wheel sends pitch bend and springs back to the centre 50 ms after it is let go; the modulation
// wheel sends controller 1; any other kind only sets its parameter (the aftertouch wheel). The
// pitch-bend and modulation wheels follow the same messages coming from the host.
//
// Thread contract: user-interface thread only.

#include "ui/islider_control.h"
#include "ui/vx_control.h"

class VXPitchBendControl : public ISliderControlBase, public VXControl
{
public:
  static constexpr int kPitchBend = 14;
  static constexpr int kModulation = 1;
  static constexpr int kNoMidi = -1;
  /** How long the pitch-bend wheel takes to return to the centre once let go. */
  static constexpr double kReturnMs = 50.0;

  /** A wheel of kind (kPitchBend, kModulation or any other for none) bound to paramIdx. */
  VXPitchBendControl(const IRECT& bounds, int kind, int paramIdx = kNoParameter);

  /** The pitch-bend wheel starts its return to the centre. */
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnMidi(const IMidiMsg& msg) override;
  void Draw(IGraphics& g) override;
  /** The centre for pitch bend, the bound parameter's default for the others. */
  void SetValueToDefault() override;

private:
  /** The action of every sent value: the wheel's MIDI message. */
  void SendWheelMidi();
  void ReturnToCentre(double from);

  int mKind;
};

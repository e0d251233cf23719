#pragma once
// VXSeqControl: the strip of 16 cells that shows which sequencer step plays while the
// arpeggiator runs a sequencer mode, blinking the current cell while the sequencer records. A
// display only: unbound, fed by the editor's idle tick with the mode and the step.
//
// Thread contract: user-interface thread only.

#include "ui/icontrol.h"
#include "ui/vx_control.h"

class VXSeqControl : public IControl, public VXControl
{
public:
  static constexpr int kNumSteps = 16;
  /** "ARP Mode" values: below kFirstSequencerMode the arpeggiator plays, from it the
      sequencer; kRecordMode records. */
  static constexpr float kFirstSequencerMode = 4.0f;
  static constexpr float kRecordMode = 6.0f;

  explicit VXSeqControl(const IRECT& bounds);

  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  /** Nothing in the arpeggiator modes; in the sequencer modes every cell, the current one lit
      (and blinking, one step of the blink per drawing, while recording). */
  void Draw(IGraphics& g) override;

  float GetMode() const { return mMode; }
  /** The idle tick's last value of "ARP Mode"; redraws. */
  void SetMode(float mode);

private:
  float mMode = 0.0f;
  float mBlinkPhase = 0.0f;
};

class Vantrix;

/** The idle tick's part for the sequencer display (the control tagged kSeqDisplayTag): the
    mode of plug's "ARP Mode" and, in the sequencer modes, the step the engine plays. */
void UpdateSequencerDisplay(IGraphics& g, const Vantrix& plug);

#include "ui/vx_seq_control.h"

#include "engine/arpeggiator.h"
#include "engine/param_ids.h"
#include "plugin/vantrix.h"
#include "ui/control_tags.h"
#include "ui/igraphics.h"

namespace
{
const IColor kOtherCell(122, 0, 0, 0);
constexpr float kCellPitch = 10.5f;
constexpr float kBlinkStep = 0.04f; // a bright-dim cycle takes 25 drawings

IColor CurrentCell(int alpha)
{
  return IColor(alpha, 165, 165, 199);
}
} // namespace

VXSeqControl::VXSeqControl(const IRECT& bounds)
    : IControl(bounds), VXControl(static_cast<IControl&>(*this))
{
}

void VXSeqControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  IControl::OnMouseOver(x, y, mod);
}

void VXSeqControl::OnMouseOut()
{
  PointerLeft();
  IControl::OnMouseOut();
}

void VXSeqControl::SetMode(float mode)
{
  mMode = mode;
  SetDirty(false);
}

void VXSeqControl::Draw(IGraphics& g)
{
  if (mMode < kFirstSequencerMode) return;
  // A value of 1 marks no cell.
  const int current = int(kNumSteps * mValue);
  for (int i = 0; i < kNumSteps; ++i)
  {
    IColor colour = kOtherCell;
    if (i == current && mMode != kRecordMode)
      colour = CurrentCell(255);
    else if (i == current)
    {
      mBlinkPhase -= kBlinkStep;
      if (mBlinkPhase < 0.0f) mBlinkPhase += 1.0f;
      colour = CurrentCell(int(255.0f * (mBlinkPhase > 0.5f ? 1.0f : 0.25f)));
    }
    const float left = mRect.L + 3.0f + kCellPitch * float(i);
    g.FillRoundRect(colour, IRECT(left, mRect.T + 5.0f, left + 7.5f, mRect.T + 9.0f), 1.0f,
                    &mBlend);
  }
}

void UpdateSequencerDisplay(IGraphics& g, const Vantrix& plug)
{
  auto* display = dynamic_cast<VXSeqControl*>(g.GetControlWithTag(kSeqDisplayTag));
  if (!display) return;
  const float mode = float(plug.GetParam(kArpMode)->Value());
  if (display->GetMode() != mode) display->SetMode(mode);
  if (mode < VXSeqControl::kFirstSequencerMode) return;
  const VX_Engine::SequencerShown shown = plug.Engine().ShownSequencer();
  const bool sequencing = shown.mode >= VX_Arpeggiator::kSeqPlayPoly;
  display->SetValue(sequencing ? shown.step / double(VXSeqControl::kNumSteps) : 0.0);
  display->SetDirty(true);
}

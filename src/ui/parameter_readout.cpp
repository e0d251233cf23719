#include "ui/parameter_readout.h"

#include "plugin/plug_processor.h"
#include "ui/control_tags.h"
#include "ui/editor_layout_table.h"
#include "ui/igraphics.h"
#include "ui/itext_control.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace
{
// The value starts this far right of the name's measured end.
constexpr float kValueGap = 70.0f;

std::string UpperCase(std::string text)
{
  for (char& c : text)
    c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/** The value as the readout shows it: plain fractions as percentages with one decimal, the rest
    as their display text with the unit's label. */
std::string ReadoutValue(const IParam& param)
{
  if (param.Max() != 1.0 || param.Type() == IParam::kTypeEnum)
  {
    std::string text(param.CurrentValueText().view());
    if (!param.FindDisplayText(param.Value()) && !param.Label().empty())
      text += " " + std::string(param.Label());
    return text;
  }
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f ", double(float(param.Value()) * 100.0f));
  std::string text(percent);
  if (param.Unit() == IParam::kUnitCustom) text += param.Label();
  return text;
}
} // namespace

void ParameterReadout::Show(int index)
{
  mTicksSinceShown = 0;
  auto* name = dynamic_cast<ITextControl*>(mGraphics.GetControlWithTag(kReadoutNameTag));
  auto* value = dynamic_cast<ITextControl*>(mGraphics.GetControlWithTag(kReadoutValueTag));
  if (!name || !value) return;
  ShowGroup(true);
  mDisplayed = index;
  if (index < 0 || index >= mPlug.NParams()) return;
  const IParam& param = *mPlug.GetParam(index);
  const std::string nameText = UpperCase(std::string(param.Name()) + ": ");
  name->SetStr(nameText);
  value->SetStr(UpperCase(ReadoutValue(param)));
  const IRECT measured = mGraphics.MeasureText(name->GetText(), nameText, name->GetRECT());
  value->SetPosition(measured.W() + kValueGap, 0.0f);
}

void ParameterReadout::Hide()
{
  mDisplayed = kNone;
  ShowGroup(false);
}

void ParameterReadout::OnParamChange(int index)
{
  if (index != kNone && index == mDisplayed) Show(index);
}

void ParameterReadout::OnIdleTick()
{
  if (mTicksSinceShown > kTimeoutTicks) return; // hidden already, or never shown
  if (mTicksSinceShown++ == kTimeoutTicks) ShowGroup(false);
}

void ParameterReadout::ShowGroup(bool show)
{
  mGraphics.ForControlInGroup(kReadoutGroup, [show](IControl& c) { c.Hide(!show); });
}

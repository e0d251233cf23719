#include "ui/vx_caption_control.h"

#include "plugin/iparam.h"
#include "ui/igraphics.h"

VXCaptionControl::VXCaptionControl(const IRECT& bounds, int paramIdx, const IText& text,
                                   const IColor& background)
    : ICaptionControl(bounds, paramIdx, text, background), VXControl(static_cast<IControl&>(*this))
{
}

void VXCaptionControl::SetLabels(std::initializer_list<std::string_view> labels)
{
  SetLabels(std::span<const std::string_view>(labels.begin(), labels.size()));
}

void VXCaptionControl::SetLabels(std::span<const std::string_view> labels)
{
  mLabels.assign(labels.begin(), labels.end());
  mLabelsSet = true;
  SetDirty(false);
}

std::string VXCaptionControl::CaptionText() const
{
  if (!mLabelsSet) return ValueText();
  const IParam* param = GetParam();
  if (!param) return {};
  const int index = int(param->RealFromNormalised(mValue));
  return index >= 0 && index < int(mLabels.size()) ? mLabels[std::size_t(index)] : std::string();
}

void VXCaptionControl::Draw(IGraphics& g)
{
  const std::string text = CaptionText();
  if (text.empty() || g.GetTextEntryControl() == this) return;
  const IRECT inner(mRect.L + kPadding, mRect.T, mRect.R - kPadding, mRect.B);
  g.DrawText(mText, text, inner, &mBlend);
}

void VXCaptionControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  PointerEntered();
  ICaptionControl::OnMouseOver(x, y, mod);
}

void VXCaptionControl::OnMouseOut()
{
  PointerLeft();
  ICaptionControl::OnMouseOut();
}

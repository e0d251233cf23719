#include "ui/itext_control.h"

#include "plugin/iparam.h"
#include "ui/igraphics.h"

ITextControl::ITextControl(const IRECT& bounds, std::string_view str, const IText& text,
                           const IColor& background)
    : ITextControl(bounds, kNoParameter, str, text, background)
{
  SetIgnoreMouse(true);
}

ITextControl::ITextControl(const IRECT& bounds, int paramIdx, std::string_view str,
                           const IText& text, const IColor& background)
    : IControl(bounds, paramIdx), mBackground(background), mStr(str)
{
  mText = text;
}

void ITextControl::Draw(IGraphics& g)
{
  g.FillRect(mBackground, mRect, &mBlend);
  if (!mStr.empty()) g.DrawText(mText, mStr, mRect, &mBlend);
}

void ITextControl::SetStr(std::string_view str)
{
  if (str == mStr) return;
  mStr = str;
  SetDirty(false);
}

ICaptionControl::ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text,
                                 const IColor& background, bool showParamLabel)
    : ITextControl(bounds, paramIdx, "", text, background), mShowParamLabel(showParamLabel)
{
}

void ICaptionControl::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (GetParam() && !GetPromptDisabled()) GetUI()->PromptUserInput(*this, mRect);
}

std::string ICaptionControl::ValueText() const
{
  const IParam* param = GetParam();
  if (!param) return {};
  const double real = param->RealFromNormalised(mValue);
  std::string text(param->FormatValue(real, false).view());
  if (mShowParamLabel && !param->FindDisplayText(real) && !param->Label().empty())
    text += " " + std::string(param->Label());
  return text;
}

void ICaptionControl::Draw(IGraphics& g)
{
  mStr = ValueText();
  g.FillRect(mBackground, mRect, &mBlend);
  if (!mStr.empty() && g.GetTextEntryControl() != this) g.DrawText(mText, mStr, mRect, &mBlend);
}

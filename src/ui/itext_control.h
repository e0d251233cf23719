#pragma once
// Text controls: ITextControl shows a string of its own over its background colour;
// ICaptionControl shows its parameter's value and, clicked, offers the parameter's entries in a
// menu or its value in a text entry.

#include "graphics/icolor.h"
#include "ui/icontrol.h"

#include <string>
#include <string_view>

class ITextControl : public IControl
{
public:
  /** Ignores the mouse. */
  ITextControl(const IRECT& bounds, std::string_view str, const IText& text = {},
               const IColor& background = IColor(0, 0, 0, 0));

  void Draw(IGraphics& g) override;
  /** Replaces the string; redraws only when it changed. */
  void SetStr(std::string_view str);
  const std::string& GetStr() const { return mStr; }

protected:
  /** A text control bound to paramIdx. */
  ITextControl(const IRECT& bounds, int paramIdx, std::string_view str, const IText& text,
               const IColor& background);

  IColor mBackground;
  std::string mStr;
};

class ICaptionControl : public ITextControl
{
public:
  ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& background,
                  bool showParamLabel = false);

  /** A bound control prompts for a new value: a menu for lists, a text entry for numbers. */
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  /** The parameter's display text (and label) for its value. */
  void Draw(IGraphics& g) override;

protected:
  /** The bound parameter's display text for the control's value; empty when unbound. */
  std::string ValueText() const;

private:
  bool mShowParamLabel;
};

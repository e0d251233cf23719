#pragma once
// Buttons: IButtonControlBase sets its value to 1 when pressed and calls its action, which
// usually runs a short click animation that sets it back to 0; IVButtonControl draws itself
// from a vector style (colours, frame, shadow, label).

#include "graphics/icolor.h"
#include "graphics/itext.h"
#include "ui/icontrol.h"

#include <array>
#include <string>
#include <string_view>

/** The click animation: the button shows pressed for this long. */
constexpr double kClickAnimationMs = 100.0;

/** An action that runs the click animation of the control it is called with. */
void SplashClickActionFunc(IControl& caller);

class IButtonControlBase : public IControl
{
public:
  IButtonControlBase(const IRECT& bounds, IActionFunction action = SplashClickActionFunc);

  /** Value 1 and the action. */
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  /** The animation's end sets the value back to 0. */
  void OnEndAnimation() override;
};

/** The colours of a vector-drawn control, by role. */
enum class EVColor
{
  Background,
  Foreground, // the button's face
  Pressed,
  Frame,
  Highlight, // mouse over
  Shadow,
  Extra1,
  Extra2,
  Extra3,
  Count,
};

struct IVStyle
{
  std::array<IColor, std::size_t(EVColor::Count)> colors = {
      IColor(0, 0, 0, 0),      IColor(255, 200, 200, 200), IColor(255, 255, 255, 255),
      IColor(255, 70, 70, 70), IColor(25, 0, 0, 0),        IColor(60, 0, 0, 0),
      IColor(255, 255, 0, 0),  IColor(255, 0, 255, 0),     IColor(255, 0, 0, 255)};
  float frameThickness = 1.0f;
  float shadowOffset = 3.0f;
  float roundness = 0.0f; // corner radius as a fraction of half the shorter side
  bool drawFrame = true;
  bool drawShadows = true;
  bool showLabel = true;
  IText labelText;

  const IColor& Color(EVColor role) const { return colors[std::size_t(role)]; }
  /** A style whose every colour is c. */
  static IVStyle AllColors(const IColor& c);
};

/** The drawing of vector controls from a style, shared by the vector control kinds. */
class IVectorBase
{
public:
  explicit IVectorBase(const IVStyle& style) : mStyle(style) {}
  const IVStyle& GetStyle() const { return mStyle; }

protected:
  /** A face in bounds: shadow, face (pressed or not, highlighted under the pointer), frame. */
  void DrawPressableShape(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver,
                          const IBlend& blend) const;

  IVStyle mStyle;
};

class IVButtonControl : public IButtonControlBase, public IVectorBase
{
public:
  IVButtonControl(const IRECT& bounds, IActionFunction action, std::string_view label,
                  const IVStyle& style);

  void Draw(IGraphics& g) override;
  /** Replaces the label; redraws only when it changed. */
  void SetLabel(std::string_view label);
  const std::string& GetLabel() const { return mLabel; }

private:
  std::string mLabel;
};

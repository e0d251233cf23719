#pragma once
// VXCaptionControl: a parameter's value as text, or a short label of the editor's own per entry
// of the parameter ("LFO1", "A.ENV", ...). Clicked, it offers the parameter's entries.

#include "ui/itext_control.h"
#include "ui/vx_control.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class VXCaptionControl : public ICaptionControl, public VXControl
{
public:
  static constexpr int kPadding = 10;

  VXCaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& background);

  /** Labels shown instead of the display texts, by the parameter's integer real value. */
  void SetLabels(std::initializer_list<std::string_view> labels);
  void SetLabels(std::span<const std::string_view> labels);
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  /** The value text (or label) inside the padded rectangle; no background. */
  void Draw(IGraphics& g) override;

  /** The text Draw shows: a label by index when labels are set, else the display text; empty
      for an index past the last label. */
  std::string CaptionText() const;

private:
  std::vector<std::string> mLabels;
  bool mLabelsSet = false;
};

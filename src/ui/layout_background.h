#pragma once
// The editor's background, drawn from the layout table: panels with their titles, every control's
// name beside it, the tracks of the sliders, the wells of the wheels and displays, the plate of
// the preset bar and the keys beneath the on-screen keyboard (which draws only pressed keys).
//
// Thread contract: user-interface thread only.

#include "ui/icontrol.h"
#include "ui/vx_keyboard_control.h"

#include <optional>

struct LayoutRow;

class LayoutBackgroundControl : public IControl
{
public:
  /** Ignores the mouse; covers bounds. */
  explicit LayoutBackgroundControl(const IRECT& bounds);

  void Draw(IGraphics& g) override;

private:
  void DrawPanels(IGraphics& g) const;
  void DrawRowSurround(IGraphics& g, const LayoutRow& row) const;
  void DrawName(IGraphics& g, const LayoutRow& row) const;
  void DrawKeyBed(IGraphics& g, const VXKeyboardControl& keys) const;
};

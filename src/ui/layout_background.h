#pragma once
// The editor's background, drawn from the layout table: panels with their titles, every control's
// name beside it, the tracks of the sliders, the wells of the wheels and displays, the plate of
// the preset bar and the keys beneath the on-screen keyboard (which draws only pressed keys).
// This drawing is the source of the background picture the editor shows
// (resources/editor/background.png and background@2x.png, written by
// scripts/regenerate-artwork.sh), so a moved control takes its name along.
//
// Thread contract: user-interface thread only.

#include "graphics/pixel_buffer.h"
#include "ui/icontrol.h"
#include "ui/vx_keyboard_control.h"

class IPlugProcessor;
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

/** The background at scale times the editor's size in pixels (background.png at 1,
    background@2x.png at 2); delegate is the instrument a graphics context needs. */
PixelBuffer DrawEditorBackground(IPlugProcessor& delegate, float scale);

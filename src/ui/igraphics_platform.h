#pragma once
// What the graphics context needs from whatever shows it: a window layer on screen, or nothing
// at all in a headless context. Rectangles and points are in unscaled editor pixels; the window
// layer multiplies them by the graphics context's backing scale.
//
// Thread contract: user-interface thread only.

#include "graphics/irect.h"
#include "graphics/itext.h"

#include <string>

class IPopupMenu;

class IGraphicsPlatform
{
public:
  /** Hides the pointer (and with lock keeps it in place while a control is dragged) or shows it
      again. */
  virtual void HideMouseCursor(bool hide, bool lock) = 0;
  /** Shows menu at bounds; the choice comes back through IGraphics::OnPopupMenuClosed. The menu
      stays valid until then. */
  virtual void ShowPopupMenu(IPopupMenu& menu, const IRECT& bounds) = 0;
  /** Opens a one-line text entry over bounds holding text; the result comes back through
      IGraphics::OnTextEntryClosed. */
  virtual void ShowTextEntry(const IRECT& bounds, const IText& style, const std::string& text) = 0;
  /** Asks the host for its context menu of parameter index at (x, y); false when it has none. */
  virtual bool PopupHostContextMenu(int index, float x, float y) = 0;
  /** The editor's backing size in device pixels changed; the window follows. */
  virtual void OnGraphicsResized(int deviceWidth, int deviceHeight) = 0;

protected:
  ~IGraphicsPlatform() = default;
};

#pragma once
// What the graphics context needs from whatever shows it: a window layer on screen, or nothing
// at all in a headless context. Rectangles and points are in unscaled editor pixels; the window
// layer multiplies them by the graphics context's backing scale.
//
// Thread contract: user-interface thread only.

#include "graphics/irect.h"
#include "graphics/itext.h"

#include <functional>
#include <string>

class IPopupMenu;

/** A dialog's answer: the chosen path (UTF-8), empty when the user cancelled. */
using IFileDialogCompletion = std::function<void(const std::string& path)>;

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
  /** Shows the system's save dialog starting in folder with fileName suggested, listing files
      ending in "." extension and asking before an existing file is replaced; the answer goes to
      completion, later or at once. Without dialogs nothing is shown and nothing answered. */
  virtual void PromptForFile(const std::string& /*fileName*/, const std::string& /*folder*/,
                             const std::string& /*extension*/, IFileDialogCompletion /*completion*/)
  {
  }
  /** The system's folder picker titled "Choose a Directory", starting at folder; as above. */
  virtual void PromptForDirectory(const std::string& /*folder*/,
                                  IFileDialogCompletion /*completion*/)
  {
  }
  /** A message with an OK button. */
  virtual void ShowMessageBox(const std::string& /*text*/, const std::string& /*caption*/) {}

protected:
  ~IGraphicsPlatform() = default;
};

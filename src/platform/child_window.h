#pragma once
// The editor's native window: a child of the host's window that shows a block of 32-bit pixels
// (0xAARRGGBB words, rows top to bottom) and reports the pointer and the keyboard. On Linux an
// X11 window (embedded with _XEMBED_INFO) on a connection of its own, whose events the host's
// run loop drains through EventFd and ProcessEvents; on Windows a child HWND.
//
// The window knows nothing of what it shows: coordinates are device pixels, keys are Windows
// virtual-key codes on every system.
//
// Thread contract: create, use and destroy a window on the user-interface thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

/** A rectangle of device pixels, [x0, x1) x [y0, y1). */
struct WindowRect
{
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

/** Where the pointer is and which buttons and modifier keys are held. */
struct PointerState
{
  float x = 0.0f; // device pixels in the window
  float y = 0.0f;
  bool left = false;
  bool right = false;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

struct KeyEvent
{
  int vk = 0;       // Windows virtual-key numbering
  std::string utf8; // the character typed, if any
  bool shift = false;
  bool control = false;
  bool alt = false;
};

/** One entry of a native menu. */
struct MenuEntry
{
  std::string text;
  bool checked = false;
  bool disabled = false; // also titles: shown, not chosen
  bool separator = false;
  std::vector<MenuEntry> submenu;
};

/** What the window reports, on the user-interface thread. */
class WindowEvents
{
public:
  /** A button went down; doubleClick when it is the second of a quick pair. */
  virtual void OnPointerDown(const PointerState& pointer, bool doubleClick) = 0;
  virtual void OnPointerUp(const PointerState& pointer) = 0;
  /** A move; while the pointer is locked the position moves by the pointer's motion although
      the pointer itself stays in place. */
  virtual void OnPointerMove(const PointerState& pointer) = 0;
  /** notches: +1 per notch away from the user. */
  virtual void OnWheel(const PointerState& pointer, float notches) = 0;
  virtual void OnPointerLeft() = 0;
  /** True when the key was used; otherwise the window lets the host have it. */
  virtual bool OnKey(const KeyEvent& key, bool isUp) = 0;
  /** The system lost the window's pixels: present everything again. */
  virtual void OnExposed() = 0;
  /** The window's own frame timer (where the system drives the window itself). */
  virtual void OnTimer() = 0;
  /** A native text entry closed; text is null when it was cancelled. */
  virtual void OnTextEntryClosed(const std::string* text) = 0;

protected:
  ~WindowEvents() = default;
};

class ChildWindow
{
public:
  /** A visible child window of parent (an X11 window id or an HWND) of width x height device
      pixels; null when the system refuses. */
  static std::unique_ptr<ChildWindow> Create(void* parent, int width, int height,
                                             WindowEvents& events);
  /** A borderless popup above every window at (x, y) relative to owner's top-left corner that
      takes the pointer and the keyboard while it is open (menus); null when refused. */
  static std::unique_ptr<ChildWindow> CreatePopup(const ChildWindow& owner, int x, int y, int width,
                                                  int height, WindowEvents& events);
  virtual ~ChildWindow() = default;

  /** The system's handle of the window (X11 window id or HWND). */
  virtual void* NativeHandle() const = 0;
  virtual void Resize(int width, int height) = 0;
  /** Shows the rectangles of pixels (width x height words, rows top to bottom). */
  virtual void Present(const uint32_t* pixels, int width, int height,
                       std::span<const WindowRect> rects) = 0;
  /** Hides the pointer, and with lock keeps it in place, or shows it again where it was. */
  virtual void HideCursor(bool hide, bool lock) = 0;
  /** The file descriptor that becomes readable when events wait (-1: none, events come by
      themselves). */
  virtual int EventFd() const = 0;
  /** Handles every event that waits. */
  virtual void ProcessEvents() = 0;
  /** The window's top-left corner in screen pixels. */
  virtual WindowRect ScreenBounds() const = 0;
  /** The screen's scale where the window is (1 at 96 dpi). */
  virtual float ScreenScale() const = 0;

  /** True where the system's own popup menus and text entry serve the editor. */
  virtual bool HasNativeMenus() const = 0;
  /** Shows a native menu at (x, y) device pixels of the window and waits for the choice: the
      indices from the top menu down to the chosen entry, empty when none was chosen. */
  virtual std::vector<int> ShowNativeMenu(const std::vector<MenuEntry>& entries, int x, int y) = 0;
  /** Opens a native one-line text entry over rect holding text, in a font of fontHeight device
      pixels; the result comes through WindowEvents::OnTextEntryClosed. */
  virtual void ShowNativeTextEntry(const WindowRect& rect, const std::string& text,
                                   int fontHeight) = 0;
  /** Shows the system's own message box with an OK button over the window and waits until it
      is closed; false where the system has none the editor can use. */
  virtual bool ShowNativeMessageBox(const std::string& text, const std::string& caption) = 0;
};

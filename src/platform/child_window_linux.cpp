// ChildWindow on X11: an embedded child window on a display connection of the editor's own,
// presenting through shared memory (MIT-SHM) where the server offers it and through plain
// XPutImage otherwise. Popups (menus) are override-redirect windows on the same connection that
// grab the pointer and the keyboard while open.

#include "platform/child_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{
// A second press within this time and distance is a double click (X11 has no setting for it).
constexpr Time kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 4;
// X11 button numbers of the wheel.
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;
// _XEMBED_INFO: protocol version 0, mapped.
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;

class X11Window;

/** One connection to the X server, shared by a window and its popups. */
struct X11Connection
{
  Display* display = nullptr;
  std::map<Window, X11Window*> windows;
  std::vector<X11Window*> popups; // open popups, the one that holds the grab last

  ~X11Connection()
  {
    if (display) XCloseDisplay(display);
  }
};

// Set while MIT-SHM is being attached: a server that cannot share memory (a remote display)
// answers with an error, which must not end the host.
bool gShmFailed = false;
int IgnoreShmError(Display*, XErrorEvent*)
{
  gShmFailed = true;
  return 0;
}

/** The Windows virtual key of an X11 key symbol; 0 for none. */
int VirtualKey(KeySym sym)
{
  if (sym >= XK_a && sym <= XK_z) return int('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return int('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return int('0' + (sym - XK_0));
  switch (sym)
  {
  case XK_BackSpace:
    return 8;
  case XK_Tab:
    return 9;
  case XK_Return:
  case XK_KP_Enter:
    return 13;
  case XK_Escape:
    return 27;
  case XK_space:
    return 32;
  case XK_Prior:
    return 33;
  case XK_Next:
    return 34;
  case XK_End:
    return 35;
  case XK_Home:
    return 36;
  case XK_Left:
    return 37;
  case XK_Up:
    return 38;
  case XK_Right:
    return 39;
  case XK_Down:
    return 40;
  case XK_Delete:
    return 46;
  case XK_comma:
    return 188;
  case XK_minus:
    return 189;
  case XK_period:
    return 190;
  default:
    return 0;
  }
}

/** The UTF-8 form of a Latin-1 character. */
std::string Utf8FromLatin1(unsigned char c)
{
  if (c < 0x80) return std::string(1, char(c));
  return {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
}

class X11Window final : public ChildWindow
{
public:
  X11Window(std::shared_ptr<X11Connection> connection, Window window, int width, int height,
            WindowEvents& events, bool popup)
      : mConnection(std::move(connection)), mWindow(window), mEvents(events), mPopup(popup)
  {
    Display* d = Dpy();
    mConnection->windows[mWindow] = this;
    mGc = XCreateGC(d, mWindow, 0, nullptr);
    mCanShare = XShmQueryExtension(d);
    CreateImage(width, height);
  }

  ~X11Window() override
  {
    Display* d = Dpy();
    if (mPopup) ReleaseGrab();
    DestroyImage();
    if (mHiddenCursor) XFreeCursor(d, mHiddenCursor);
    XFreeGC(d, mGc);
    XDestroyWindow(d, mWindow);
    XSync(d, False);
    mConnection->windows.erase(mWindow);
  }

  void* NativeHandle() const override { return reinterpret_cast<void*>(mWindow); }

  void Resize(int width, int height) override
  {
    XResizeWindow(Dpy(), mWindow, unsigned(std::max(width, 1)), unsigned(std::max(height, 1)));
    DestroyImage();
    CreateImage(width, height);
    XFlush(Dpy());
  }

  void Present(const uint32_t* pixels, int width, int height,
               std::span<const WindowRect> rects) override
  {
    if (!mImage) return;
    for (const WindowRect& r : rects)
    {
      const int x0 = std::max(r.x0, 0);
      const int y0 = std::max(r.y0, 0);
      const int x1 = std::min({r.x1, width, mImage->width});
      const int y1 = std::min({r.y1, height, mImage->height});
      if (x1 <= x0 || y1 <= y0) continue;
      for (int y = y0; y < y1; ++y)
        std::memcpy(mImage->data + std::size_t(y) * std::size_t(mImage->bytes_per_line) +
                        std::size_t(x0) * 4,
                    pixels + std::size_t(y) * std::size_t(width) + std::size_t(x0),
                    std::size_t(x1 - x0) * 4);
      const auto w = unsigned(x1 - x0);
      const auto h = unsigned(y1 - y0);
      if (mShared)
        XShmPutImage(Dpy(), mWindow, mGc, mImage, x0, y0, x0, y0, w, h, False);
      else
        XPutImage(Dpy(), mWindow, mGc, mImage, x0, y0, x0, y0, w, h);
    }
    XFlush(Dpy());
  }

  void HideCursor(bool hide, bool lock) override
  {
    Display* d = Dpy();
    if (hide)
    {
      if (!mHiddenCursor) mHiddenCursor = MakeHiddenCursor();
      XDefineCursor(d, mWindow, mHiddenCursor);
    }
    else
      XUndefineCursor(d, mWindow);
    mLocked = hide && lock;
    if (mLocked)
    {
      mLockX = mSeenX = mLastX;
      mLockY = mSeenY = mLastY;
      mWarpPending = false;
      mVirtualX = float(mLastX);
      mVirtualY = float(mLastY);
    }
    XFlush(d);
  }

  int EventFd() const override { return ConnectionNumber(Dpy()); }

  void ProcessEvents() override
  {
    // Xlib may have read events while serving other calls, so the queue is drained whether or
    // not the descriptor is readable.
    const std::shared_ptr<X11Connection> keep = mConnection;
    Display* d = keep->display;
    while (XPending(d) > 0)
    {
      XEvent event;
      XNextEvent(d, &event);
      const auto it = keep->windows.find(event.xany.window);
      if (it != keep->windows.end()) it->second->Handle(event);
    }
  }

  WindowRect ScreenBounds() const override
  {
    Display* d = Dpy();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, mWindow, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    XWindowAttributes attributes{};
    XGetWindowAttributes(d, mWindow, &attributes);
    return {x, y, x + attributes.width, y + attributes.height};
  }

  // X11 leaves scaling to the host, and menus and text entry to the editor's own drawing.
  float ScreenScale() const override { return 1.0f; }
  bool HasNativeMenus() const override { return false; }
  bool ShowNativeMessageBox(const std::string&, const std::string&) override { return false; }
  std::vector<int> ShowNativeMenu(const std::vector<MenuEntry>&, int, int) override { return {}; }
  void ShowNativeTextEntry(const WindowRect&, const std::string&, int) override
  {
    mEvents.OnTextEntryClosed(nullptr);
  }

  const std::shared_ptr<X11Connection>& Connection() const { return mConnection; }

  /** Takes the pointer and keyboard so a click anywhere reaches this popup, the newest one. */
  void Grab()
  {
    mConnection->popups.push_back(this);
    TakeGrab();
  }

private:
  /** The grab goes back to the popup opened before this one, or to no one. */
  void ReleaseGrab()
  {
    auto& popups = mConnection->popups;
    popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
    if (!popups.empty())
      popups.back()->TakeGrab();
    else
    {
      XUngrabPointer(Dpy(), CurrentTime);
      XUngrabKeyboard(Dpy(), CurrentTime);
    }
  }

  void TakeGrab()
  {
    Display* d = Dpy();
    constexpr unsigned kPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    XGrabPointer(d, mWindow, False, kPointerMask, GrabModeAsync, GrabModeAsync, None, None,
                 CurrentTime);
    XGrabKeyboard(d, mWindow, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  }

  Display* Dpy() const { return mConnection->display; }

  void CreateImage(int width, int height)
  {
    Display* d = Dpy();
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    const int depth = DefaultDepth(d, screen);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (mCanShare && CreateSharedImage(visual, depth, width, height)) return;
    // Plain images: Xlib frees data with the image.
    auto* data = static_cast<char*>(std::calloc(std::size_t(width) * std::size_t(height), 4));
    mImage = XCreateImage(d, visual, unsigned(depth), ZPixmap, 0, data, unsigned(width),
                          unsigned(height), 32, width * 4);
    if (!mImage) std::free(data);
  }

  bool CreateSharedImage(Visual* visual, int depth, int width, int height)
  {
    Display* d = Dpy();
    mImage = XShmCreateImage(d, visual, unsigned(depth), ZPixmap, nullptr, &mShm, unsigned(width),
                             unsigned(height));
    if (!mImage) return false;
    mShm.shmid = shmget(IPC_PRIVATE, std::size_t(mImage->bytes_per_line) * std::size_t(height),
                        IPC_CREAT | 0600);
    if (mShm.shmid >= 0)
    {
      mShm.shmaddr = mImage->data = static_cast<char*>(shmat(mShm.shmid, nullptr, 0));
      mShm.readOnly = False;
      gShmFailed = false;
      XErrorHandler previous = XSetErrorHandler(IgnoreShmError);
      const bool attached = mImage->data != reinterpret_cast<char*>(-1) && XShmAttach(d, &mShm);
      XSync(d, False);
      XSetErrorHandler(previous);
      // Marked for removal now: the segment goes away with the last detach, even after a crash.
      shmctl(mShm.shmid, IPC_RMID, nullptr);
      if (attached && !gShmFailed)
      {
        mShared = true;
        return true;
      }
      if (mImage->data != reinterpret_cast<char*>(-1)) shmdt(mShm.shmaddr);
    }
    mImage->data = nullptr;
    XDestroyImage(mImage);
    mImage = nullptr;
    mCanShare = false;
    return false;
  }

  void DestroyImage()
  {
    if (!mImage) return;
    if (mShared)
    {
      XShmDetach(Dpy(), &mShm);
      XSync(Dpy(), False);
      shmdt(mShm.shmaddr);
      mImage->data = nullptr;
    }
    XDestroyImage(mImage);
    mImage = nullptr;
    mShared = false;
  }

  Cursor MakeHiddenCursor()
  {
    Display* d = Dpy();
    static const char kNoBits[8] = {};
    const Pixmap blank = XCreateBitmapFromData(d, mWindow, kNoBits, 8, 8);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
    XFreePixmap(d, blank);
    return cursor;
  }

  static PointerState Pointer(float x, float y, unsigned state)
  {
    PointerState p;
    p.x = x;
    p.y = y;
    p.left = (state & Button1Mask) != 0;
    p.right = (state & Button3Mask) != 0;
    p.shift = (state & ShiftMask) != 0;
    p.control = (state & ControlMask) != 0;
    p.alt = (state & Mod1Mask) != 0;
    return p;
  }

  /** Where the pointer is for the editor: its real place, or while locked the place it would
      have moved to. */
  PointerState PointerAt(int x, int y, unsigned state)
  {
    mLastX = x;
    mLastY = y;
    if (!mLocked) return Pointer(float(x), float(y), state);
    return Pointer(mVirtualX, mVirtualY, state);
  }

  void HandleButton(const XButtonEvent& e, bool press)
  {
    const unsigned buttonMask = e.button == Button1   ? Button1Mask
                                : e.button == Button3 ? Button3Mask
                                                      : 0;
    // The state names the buttons held before this event; the editor wants them after it.
    const unsigned state = press ? (e.state | buttonMask) : (e.state & ~buttonMask);
    PointerState p = PointerAt(e.x, e.y, state);
    if (press && (e.button == kWheelUp || e.button == kWheelDown))
    {
      mEvents.OnWheel(p, e.button == kWheelUp ? 1.0f : -1.0f);
      return;
    }
    if (e.button != Button1 && e.button != Button3) return;
    p.left = e.button == Button1;
    p.right = e.button == Button3;
    if (!press)
    {
      mEvents.OnPointerUp(p);
      return;
    }
    const bool doubleClick = e.button == mLastPressButton &&
                             e.time - mLastPressTime < kDoubleClickMs &&
                             std::abs(e.x - mLastPressX) <= kDoubleClickDistance &&
                             std::abs(e.y - mLastPressY) <= kDoubleClickDistance;
    // A third quick press starts a new pair.
    mLastPressTime = doubleClick ? 0 : e.time;
    mLastPressButton = e.button;
    mLastPressX = e.x;
    mLastPressY = e.y;
    mEvents.OnPointerDown(p, doubleClick);
  }

  void HandleMotion(const XMotionEvent& e)
  {
    if (!mLocked)
    {
      mEvents.OnPointerMove(PointerAt(e.x, e.y, e.state));
      return;
    }
    // Motion is measured from the last position seen, and from the lock position once the
    // server has carried out the warp back there: events it sent before the warp still count
    // from where the pointer was then, so a fast drag loses or doubles no motion.
    if (mWarpPending && e.serial >= mWarpSerial)
    {
      mWarpPending = false;
      mSeenX = mLockX;
      mSeenY = mLockY;
    }
    const int dx = e.x - mSeenX;
    const int dy = e.y - mSeenY;
    mSeenX = e.x;
    mSeenY = e.y;
    if (dx == 0 && dy == 0) return;
    mVirtualX += float(dx);
    mVirtualY += float(dy);
    if (!mWarpPending)
    {
      mWarpSerial = NextRequest(Dpy());
      mWarpPending = true;
      XWarpPointer(Dpy(), None, mWindow, 0, 0, 0, 0, mLockX, mLockY);
      XFlush(Dpy());
    }
    mEvents.OnPointerMove(Pointer(mVirtualX, mVirtualY, e.state));
  }

  void HandleKey(XKeyEvent& e, bool press)
  {
    char text[8] = {};
    KeySym sym = NoSymbol;
    const int length = XLookupString(&e, text, sizeof(text) - 1, &sym, nullptr);
    KeyEvent key;
    key.vk = VirtualKey(sym);
    if (length == 1 && static_cast<unsigned char>(text[0]) >= 0x20)
      key.utf8 = Utf8FromLatin1(static_cast<unsigned char>(text[0]));
    key.shift = (e.state & ShiftMask) != 0;
    key.control = (e.state & ControlMask) != 0;
    key.alt = (e.state & Mod1Mask) != 0;
    if (key.vk != 0 || !key.utf8.empty()) mEvents.OnKey(key, !press);
  }

  void Handle(XEvent& event)
  {
    switch (event.type)
    {
    case ButtonPress:
      HandleButton(event.xbutton, true);
      break;
    case ButtonRelease:
      HandleButton(event.xbutton, false);
      break;
    case MotionNotify:
      HandleMotion(event.xmotion);
      break;
    case LeaveNotify:
      // A popup took the pointer: the next press here starts a new pair of clicks.
      if (event.xcrossing.mode == NotifyGrab) mLastPressTime = 0;
      if (!mLocked && event.xcrossing.mode == NotifyNormal) mEvents.OnPointerLeft();
      break;
    case KeyPress:
      HandleKey(event.xkey, true);
      break;
    case KeyRelease:
      HandleKey(event.xkey, false);
      break;
    case Expose:
      if (event.xexpose.count == 0) mEvents.OnExposed();
      break;
    default:
      break;
    }
  }

  std::shared_ptr<X11Connection> mConnection;
  Window mWindow;
  WindowEvents& mEvents;
  bool mPopup;
  GC mGc = nullptr;
  XImage* mImage = nullptr;
  XShmSegmentInfo mShm{};
  bool mCanShare = false;
  bool mShared = false;
  Cursor mHiddenCursor = 0;
  bool mLocked = false;
  int mLockX = 0, mLockY = 0;
  int mSeenX = 0, mSeenY = 0;
  unsigned long mWarpSerial = 0;
  bool mWarpPending = false;
  float mVirtualX = 0.0f, mVirtualY = 0.0f;
  int mLastX = 0, mLastY = 0;
  Time mLastPressTime = 0;
  unsigned mLastPressButton = 0;
  int mLastPressX = 0, mLastPressY = 0;
};

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            LeaveWindowMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask;
} // namespace

std::unique_ptr<ChildWindow> ChildWindow::Create(void* parent, int width, int height,
                                                 WindowEvents& events)
{
  auto connection = std::make_shared<X11Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (!connection->display) return nullptr;
  Display* d = connection->display;
  const int screen = DefaultScreen(d);
  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.background_pixel = BlackPixel(d, screen);
  const Window window = XCreateWindow(
      d, static_cast<Window>(reinterpret_cast<uintptr_t>(parent)), 0, 0,
      unsigned(std::max(width, 1)), unsigned(std::max(height, 1)), 0, DefaultDepth(d, screen),
      InputOutput, DefaultVisual(d, screen), CWEventMask | CWBackPixel, &attributes);
  if (!window) return nullptr;
  const Atom xembed = XInternAtom(d, "_XEMBED_INFO", False);
  const long info[2] = {kXEmbedVersion, kXEmbedMapped};
  XChangeProperty(d, window, xembed, xembed, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  XMapWindow(d, window);
  XSync(d, False);
  return std::make_unique<X11Window>(std::move(connection), window, width, height, events, false);
}

std::unique_ptr<ChildWindow> ChildWindow::CreatePopup(const ChildWindow& owner, int x, int y,
                                                      int width, int height, WindowEvents& events)
{
  const auto& parent = static_cast<const X11Window&>(owner);
  std::shared_ptr<X11Connection> connection = parent.Connection();
  Display* d = connection->display;
  const int screen = DefaultScreen(d);
  const WindowRect at = owner.ScreenBounds();
  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, screen);
  const Window window = XCreateWindow(
      d, DefaultRootWindow(d), at.x0 + x, at.y0 + y, unsigned(std::max(width, 1)),
      unsigned(std::max(height, 1)), 0, DefaultDepth(d, screen), InputOutput,
      DefaultVisual(d, screen), CWEventMask | CWOverrideRedirect | CWBackPixel, &attributes);
  if (!window) return nullptr;
  XMapRaised(d, window);
  XSync(d, False);
  auto popup =
      std::make_unique<X11Window>(std::move(connection), window, width, height, events, true);
  popup->Grab();
  return popup;
}

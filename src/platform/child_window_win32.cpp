// ChildWindow on Windows: a child HWND of the host's window that presents with
// SetDIBitsToDevice (the pixel words are a top-down 32-bit DIB as they are), drives its own
// frames with SetTimer, captures the mouse while a button is held, and offers the system's popup
// menus (TrackPopupMenu) and a one-line EDIT control. The per-monitor DPI comes from
// GetDpiForWindow where the system has it (Windows 10 1607 on), else from the screen's DC.

#include "platform/child_window.h"

#include "platform/module_file_win32.h"
#include "platform/utf16_win32.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
constexpr UINT_PTR kFrameTimerId = 1;
constexpr UINT kFrameIntervalMs = 16;
constexpr float kStandardDpi = 96.0f;
// Menu item ids start at 1: TrackPopupMenu answers 0 for no choice.
constexpr UINT kFirstMenuId = 1;

using GetDpiForWindowFunc = UINT(WINAPI*)(HWND);

/** GetDpiForWindow, looked up once: older systems lack it. */
GetDpiForWindowFunc DpiForWindowCall()
{
  static const auto call = reinterpret_cast<GetDpiForWindowFunc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return call;
}

class Win32Window;

/** A class per window, removed with it: a class left registered by an unloaded module would
    point at code that is gone when the module is loaded again. */
struct WindowClass
{
  ATOM atom = 0;
  HINSTANCE instance = nullptr;

  bool Register(const void* owner, WNDPROC proc, UINT style)
  {
    instance = ModuleHolding(reinterpret_cast<const void*>(proc));
    wchar_t name[64];
    std::swprintf(name, 64, L"VantrixEditor%p", owner);
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    info.style = style;
    info.lpfnWndProc = proc;
    info.hInstance = instance;
    info.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    info.lpszClassName = name;
    atom = RegisterClassExW(&info);
    return atom != 0;
  }
  ~WindowClass()
  {
    if (atom) UnregisterClassW(MAKEINTATOM(atom), instance);
  }
};

class Win32Window final : public ChildWindow
{
public:
  Win32Window(WindowEvents& events) : mEvents(events) {}

  ~Win32Window() override
  {
    CloseTextEntry(false);
    if (mCursorHidden) ShowCursor(TRUE);
    if (mWindow)
    {
      KillTimer(mWindow, kFrameTimerId);
      SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
      DestroyWindow(mWindow);
    }
  }

  bool Create(HWND parent, int width, int height)
  {
    if (!mClass.Register(this, &WindowProc, CS_DBLCLKS)) return false;
    mWindow = CreateWindowExW(0, MAKEINTATOM(mClass.atom), L"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                              height, parent, nullptr, mClass.instance, nullptr);
    if (!mWindow) return false;
    SetWindowLongPtrW(mWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(mWindow, kFrameTimerId, kFrameIntervalMs, nullptr);
    return true;
  }

  void* NativeHandle() const override { return mWindow; }

  void Resize(int width, int height) override
  {
    SetWindowPos(mWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Present(const uint32_t* pixels, int width, int height,
               std::span<const WindowRect> rects) override
  {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(mWindow);
    for (const WindowRect& r : rects)
    {
      const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
      const int x1 = std::min(r.x1, width), y1 = std::min(r.y1, height);
      if (x1 <= x0 || y1 <= y0) continue;
      // Scan lines count from the bottom of the bitmap even for a top-down one.
      SetDIBitsToDevice(dc, x0, y0, DWORD(x1 - x0), DWORD(y1 - y0), x0, height - y1, 0,
                        UINT(height), pixels, &info, DIB_RGB_COLORS);
    }
    ReleaseDC(mWindow, dc);
  }

  void HideCursor(bool hide, bool lock) override
  {
    if (hide != mCursorHidden)
    {
      ShowCursor(hide ? FALSE : TRUE);
      mCursorHidden = hide;
    }
    mLocked = hide && lock;
    if (mLocked)
    {
      GetCursorPos(&mLockPoint);
      mVirtualX = float(mLastClient.x);
      mVirtualY = float(mLastClient.y);
    }
  }

  int EventFd() const override { return -1; }
  void ProcessEvents() override {}

  WindowRect ScreenBounds() const override
  {
    RECT r{};
    GetWindowRect(mWindow, &r);
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
  }

  float ScreenScale() const override
  {
    if (const GetDpiForWindowFunc call = DpiForWindowCall())
      if (const UINT dpi = call(mWindow)) return float(dpi) / kStandardDpi;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? float(dpi) / kStandardDpi : 1.0f;
  }

  bool HasNativeMenus() const override { return true; }

  bool ShowNativeMessageBox(const std::string& text, const std::string& caption) override
  {
    MessageBoxW(mWindow, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                MB_OK | MB_ICONINFORMATION);
    return true;
  }

  std::vector<int> ShowNativeMenu(const std::vector<MenuEntry>& entries, int x, int y) override
  {
    std::vector<std::vector<int>> paths;
    HMENU menu = BuildMenu(entries, {}, paths);
    POINT at{x, y};
    ClientToScreen(mWindow, &at);
    const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN,
                                            at.x, at.y, 0, mWindow, nullptr));
    DestroyMenu(menu);
    return chosen >= kFirstMenuId && chosen - kFirstMenuId < paths.size()
               ? paths[chosen - kFirstMenuId]
               : std::vector<int>();
  }

  void ShowNativeTextEntry(const WindowRect& rect, const std::string& text, int fontHeight) override
  {
    CloseTextEntry(false);
    mEdit = CreateWindowExW(0, L"EDIT", WideFromUtf8(text).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect.x0, rect.y0,
                            rect.x1 - rect.x0, rect.y1 - rect.y0, mWindow, nullptr, mClass.instance,
                            nullptr);
    if (!mEdit)
    {
      mEvents.OnTextEntryClosed(nullptr);
      return;
    }
    mFont = CreateFontW(-fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                        L"Segoe UI");
    SendMessageW(mEdit, WM_SETFONT, reinterpret_cast<WPARAM>(mFont), TRUE);
    SetWindowLongPtrW(mEdit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    mEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(mEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    SendMessageW(mEdit, EM_SETSEL, 0, -1);
    SetFocus(mEdit);
  }

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
  {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->Handle(message, wParam, lParam)) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
  }

  /** The one-line entry: Return keeps the text, Escape drops it, losing the focus keeps it. */
  static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
  {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    const WNDPROC original = self->mEditProc;
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
    {
      // Closed from the window's own queue, after this message.
      PostMessageW(self->mWindow, WM_APP, wParam == VK_RETURN ? 1 : 0, 0);
      return 0;
    }
    if (message == WM_CHAR && (wParam == '\r' || wParam == 27)) return 0;
    if (message == WM_KILLFOCUS) PostMessageW(self->mWindow, WM_APP, 1, 0);
    return CallWindowProcW(original, edit, message, wParam, lParam);
  }

  void CloseTextEntry(bool report, bool keep = false)
  {
    if (!mEdit) return;
    std::string text;
    if (keep)
    {
      const int length = GetWindowTextLengthW(mEdit);
      std::wstring wide(std::size_t(length) + 1, L'\0');
      GetWindowTextW(mEdit, wide.data(), length + 1);
      wide.resize(std::size_t(length));
      text = Utf8FromWide(wide);
    }
    HWND edit = std::exchange(mEdit, nullptr);
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mEditProc));
    DestroyWindow(edit);
    if (mFont) DeleteObject(std::exchange(mFont, nullptr));
    if (report) mEvents.OnTextEntryClosed(keep ? &text : nullptr);
  }

  HMENU BuildMenu(const std::vector<MenuEntry>& entries, const std::vector<int>& prefix,
                  std::vector<std::vector<int>>& paths)
  {
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
      const MenuEntry& entry = entries[i];
      if (entry.separator)
      {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      std::vector<int> path = prefix;
      path.push_back(int(i));
      const std::wstring text = WideFromUtf8(entry.text);
      UINT flags = MF_STRING | (entry.checked ? MF_CHECKED : 0) | (entry.disabled ? MF_GRAYED : 0);
      if (!entry.submenu.empty())
      {
        HMENU submenu = BuildMenu(entry.submenu, path, paths);
        AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text.c_str());
        continue;
      }
      paths.push_back(std::move(path));
      AppendMenuW(menu, flags, kFirstMenuId + paths.size() - 1, text.c_str());
    }
    return menu;
  }

  PointerState Pointer(LPARAM lParam, WPARAM keys)
  {
    mLastClient = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    PointerState p;
    p.x = mLocked ? mVirtualX : float(mLastClient.x);
    p.y = mLocked ? mVirtualY : float(mLastClient.y);
    p.left = (keys & MK_LBUTTON) != 0;
    p.right = (keys & MK_RBUTTON) != 0;
    p.shift = (keys & MK_SHIFT) != 0;
    p.control = (keys & MK_CONTROL) != 0;
    p.alt = GetKeyState(VK_MENU) < 0;
    return p;
  }

  void HandleMove(LPARAM lParam, WPARAM keys)
  {
    if (!mTrackingLeave)
    {
      TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, mWindow, 0};
      mTrackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    if (mLocked)
    {
      POINT now{};
      GetCursorPos(&now);
      // The move back to the lock point comes as a move of its own.
      if (now.x == mLockPoint.x && now.y == mLockPoint.y) return;
      mVirtualX += float(now.x - mLockPoint.x);
      mVirtualY += float(now.y - mLockPoint.y);
      SetCursorPos(mLockPoint.x, mLockPoint.y);
    }
    mEvents.OnPointerMove(Pointer(lParam, keys));
  }

  bool HandleKey(WPARAM vk, bool isUp)
  {
    KeyEvent key;
    key.vk = int(vk);
    BYTE state[256] = {};
    GetKeyboardState(state);
    wchar_t typed[4] = {};
    const int count =
        ToUnicode(UINT(vk), MapVirtualKeyW(UINT(vk), MAPVK_VK_TO_VSC), state, typed, 4, 0);
    if (count == 1 && typed[0] >= 0x20) key.utf8 = Utf8FromWide(std::wstring_view(typed, 1));
    key.shift = GetKeyState(VK_SHIFT) < 0;
    key.control = GetKeyState(VK_CONTROL) < 0;
    key.alt = GetKeyState(VK_MENU) < 0;
    return mEvents.OnKey(key, isUp);
  }

  bool Handle(UINT message, WPARAM wParam, LPARAM lParam)
  {
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      SetCapture(mWindow);
      SetFocus(mWindow);
      mEvents.OnPointerDown(Pointer(lParam, wParam),
                            message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK);
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    {
      PointerState p = Pointer(lParam, wParam);
      p.left = message == WM_LBUTTONUP;
      p.right = message == WM_RBUTTONUP;
      if (!(wParam & (MK_LBUTTON | MK_RBUTTON))) ReleaseCapture();
      mEvents.OnPointerUp(p);
      return true;
    }
    case WM_MOUSEMOVE:
      HandleMove(lParam, wParam);
      return true;
    case WM_MOUSELEAVE:
      mTrackingLeave = false;
      if (!mLocked) mEvents.OnPointerLeft();
      return true;
    case WM_MOUSEWHEEL:
    {
      // Wheel positions come in screen coordinates.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(mWindow, &at);
      const PointerState p = Pointer(MAKELPARAM(at.x, at.y), GET_KEYSTATE_WPARAM(wParam));
      mEvents.OnWheel(p, float(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA));
      return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return HandleKey(wParam, false);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return HandleKey(wParam, true);
    case WM_GETDLGCODE:
      return false;
    case WM_TIMER:
      if (wParam == kFrameTimerId) mEvents.OnTimer();
      return true;
    case WM_APP:
      CloseTextEntry(true, wParam == 1);
      return true;
    case WM_PAINT:
    {
      PAINTSTRUCT paint;
      BeginPaint(mWindow, &paint);
      EndPaint(mWindow, &paint);
      mEvents.OnExposed();
      return true;
    }
    case WM_ERASEBKGND:
      return true;
    default:
      return false;
    }
  }

  WindowEvents& mEvents;
  WindowClass mClass;
  HWND mWindow = nullptr;
  HWND mEdit = nullptr;
  WNDPROC mEditProc = nullptr;
  HFONT mFont = nullptr;
  bool mCursorHidden = false;
  bool mLocked = false;
  bool mTrackingLeave = false;
  POINT mLockPoint{};
  POINT mLastClient{};
  float mVirtualX = 0.0f;
  float mVirtualY = 0.0f;
};
} // namespace

std::unique_ptr<ChildWindow> ChildWindow::Create(void* parent, int width, int height,
                                                 WindowEvents& events)
{
  auto window = std::make_unique<Win32Window>(events);
  if (!window->Create(static_cast<HWND>(parent), width, height)) return nullptr;
  return window;
}

std::unique_ptr<ChildWindow> ChildWindow::CreatePopup(const ChildWindow&, int, int, int, int,
                                                      WindowEvents&)
{
  // Menus and text entry are the system's own here.
  return nullptr;
}

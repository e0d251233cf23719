#include "platform/test_desktop.h"

#include "platform/module_file_win32.h"

#include <windows.h>

#include <chrono>
#include <cstring>

namespace
{
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return DefWindowProcW(window, message, wParam, lParam);
}

class Win32TestDesktop final : public TestDesktop
{
public:
  ~Win32TestDesktop() override
  {
    if (mClass) UnregisterClassW(MAKEINTATOM(mClass), mInstance);
  }

  void* CreateParentWindow(int width, int height) override
  {
    if (!mClass)
    {
      mInstance = ModuleHolding(reinterpret_cast<const void*>(&ParentProc));
      WNDCLASSEXW info{};
      info.cbSize = sizeof(info);
      info.lpfnWndProc = &ParentProc;
      info.hInstance = mInstance;
      info.lpszClassName = L"VantrixTestHostWindow";
      mClass = RegisterClassExW(&info);
    }
    HWND window = CreateWindowExW(WS_EX_TOPMOST, MAKEINTATOM(mClass), L"", WS_POPUP | WS_VISIBLE, 0,
                                  0, width, height, nullptr, nullptr, mInstance, nullptr);
    UpdateWindow(window);
    return window;
  }

  void DestroyParentWindow(void* window) override { DestroyWindow(static_cast<HWND>(window)); }

  void MovePointer(int x, int y) override
  {
    SetCursorPos(x, y);
    Post(WM_MOUSEMOVE, Buttons());
  }

  void MovePointerBy(int dx, int dy) override
  {
    POINT at{};
    GetCursorPos(&at);
    MovePointer(at.x + dx, at.y + dy);
  }

  void PressButton(int button) override
  {
    mButtons |= ButtonFlag(button);
    Post(button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, Buttons());
  }

  void ReleaseButton(int button) override
  {
    mButtons &= ~ButtonFlag(button);
    Post(button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, Buttons());
  }

  void TapKey(const char* name) override
  {
    const struct
    {
      const char* name;
      WPARAM vk;
    } keys[] = {{"Down", VK_DOWN},   {"Up", VK_UP},         {"Left", VK_LEFT},
                {"Right", VK_RIGHT}, {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}};
    for (const auto& key : keys)
      if (std::strcmp(key.name, name) == 0)
      {
        HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, key.vk, 1);
        PostMessageW(focus, WM_KEYUP, key.vk, LPARAM(0xC0000001u));
      }
  }

  void Sync() override { GdiFlush(); }

  std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height) override
  {
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, screen, x, y, SRCCOPY);
    SelectObject(copy, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(std::size_t(width) * std::size_t(height));
    GetDIBits(copy, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    for (uint32_t& p : pixels)
      p &= 0xFFFFFFu;
    return pixels;
  }

  WindowRect Bounds(void* window) override
  {
    RECT r{};
    GetWindowRect(static_cast<HWND>(window), &r);
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
  }

private:
  static WPARAM ButtonFlag(int button) { return button == 1 ? MK_LBUTTON : MK_RBUTTON; }
  WPARAM Buttons() const { return mButtons; }

  /** A mouse message to the window that has the mouse captured, else to the one under the
      pointer, as the system would deliver it. */
  void Post(UINT message, WPARAM keys)
  {
    POINT at{};
    GetCursorPos(&at);
    HWND target = GetCapture();
    if (!target) target = WindowFromPoint(at);
    if (!target) return;
    ScreenToClient(target, &at);
    PostMessageW(target, message, keys, MAKELPARAM(at.x, at.y));
  }

  ATOM mClass = 0;
  HINSTANCE mInstance = nullptr;
  WPARAM mButtons = 0;
};
} // namespace

std::unique_ptr<TestDesktop> TestDesktop::Open()
{
  return std::make_unique<Win32TestDesktop>();
}

std::vector<int> WaitForEvents(std::span<const int> /*fds*/, int timeoutMs)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;)
  {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left.count()), QS_ALLINPUT);
  }
}

#include "platform/ui_thread_timer.h"

#include "platform/module_file_win32.h"

#include <cstdio>

// The timer lives on a message-only window of its own: WM_TIMER messages then reach this code
// through the thread's message loop, whoever runs it, and no host window is touched.
struct UiThreadTimer::Native
{
  HWND window = nullptr;
  ATOM windowClass = 0;
  HINSTANCE instance = nullptr;
  std::function<void()> tick;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
  {
    if (message == WM_TIMER)
    {
      auto* self = reinterpret_cast<Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (self && self->tick) self->tick();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  bool Create(UINT intervalMs)
  {
    // A class per timer, removed again in Destroy: a class left registered by an unloaded
    // module would point at code that is gone when the module is loaded again.
    instance = ModuleHolding(reinterpret_cast<const void*>(&WindowProc));
    wchar_t name[64];
    std::swprintf(name, 64, L"VantrixUiTimer%p", static_cast<void*>(this));
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof(windowClassInfo);
    windowClassInfo.lpfnWndProc = &WindowProc;
    windowClassInfo.hInstance = instance;
    windowClassInfo.lpszClassName = name;
    windowClass = RegisterClassExW(&windowClassInfo);
    if (!windowClass) return false;
    window = CreateWindowExW(0, MAKEINTATOM(windowClass), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             instance, nullptr);
    if (!window) return false;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return SetTimer(window, 1, intervalMs, nullptr) != 0;
  }

  void Destroy()
  {
    if (window)
    {
      KillTimer(window, 1);
      DestroyWindow(window);
    }
    if (windowClass) UnregisterClassW(MAKEINTATOM(windowClass), instance);
    window = nullptr;
    windowClass = 0;
  }
};

UiThreadTimer::UiThreadTimer() : mNative(std::make_unique<Native>()) {}

UiThreadTimer::~UiThreadTimer()
{
  Stop();
}

bool UiThreadTimer::Start(std::chrono::milliseconds interval, std::function<void()> tick)
{
  Stop();
  mNative->tick = std::move(tick);
  if (mNative->Create(static_cast<UINT>(interval.count()))) return true;
  Stop();
  return false;
}

void UiThreadTimer::Stop()
{
  mNative->Destroy();
  mNative->tick = nullptr;
}

bool RunUiMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done())
  {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // Sleeps until a message arrives (a timer's included) or the time is up.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return done();
}

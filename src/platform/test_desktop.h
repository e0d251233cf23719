#pragma once
// TestDesktop: what a test needs of the screen to drive an editor window as a user would: a
// top-level window to embed it in, pointer and key events (faked input devices through XTest on
// X11, posted mouse and key messages on Windows), the pixels on screen, and the waiting of a
// host's user-interface loop. For tests only (library vantrix_platform_testing).
//
// Thread contract: one thread.

#include "platform/child_window.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TestDesktop
{
public:
  /** The desktop of the display in the environment; null when there is none (or it lacks the
      extension that fakes input). */
  static std::unique_ptr<TestDesktop> Open();
  virtual ~TestDesktop() = default;

  /** A new mapped top-level window of width x height at the screen's top-left corner; its
      system handle (an X11 window id). */
  virtual void* CreateParentWindow(int width, int height) = 0;
  virtual void DestroyParentWindow(void* window) = 0;
  /** The pointer moved to (x, y) screen pixels, a button (1 left, 3 right) pressed or released,
      as the input devices would report them. */
  virtual void MovePointer(int x, int y) = 0;
  /** The pointer moved by (dx, dy) from wherever it is, as a mouse reports motion. */
  virtual void MovePointerBy(int dx, int dy) = 0;
  virtual void PressButton(int button) = 0;
  virtual void ReleaseButton(int button) = 0;
  /** A key pressed and released, named as X11 names its key symbols ("Down", "Return", "a"). */
  virtual void TapKey(const char* name) = 0;
  /** Every request sent and handled by the server. */
  virtual void Sync() = 0;
  /** The pixels shown in width x height at (x, y) of the screen, as 0x00RRGGBB. */
  virtual std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height) = 0;
  /** Where window's top-left corner is on the screen. */
  virtual WindowRect Bounds(void* window) = 0;
};

/** Waits up to timeoutMs for the user-interface thread's events: on Linux the descriptors of fds
    that became readable (a host's run loop calls their handlers), on Windows none, the thread's
    window messages and timers having been handled meanwhile. */
std::vector<int> WaitForEvents(std::span<const int> fds, int timeoutMs);

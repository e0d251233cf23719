#pragma once
// A timer that calls a function at a fixed interval on the thread that started it, through that
// thread's message loop. On Windows a host's user-interface thread runs such a loop, so the
// plug-in's idle tick can run there without the host's help. Linux has no loop of the system's
// own (hosts offer theirs through the VST3 run loop), so Start reports that none exists.
//
// Thread contract: Start, Stop and the destructor on one thread, the one whose message loop
// calls the function; the function runs on that thread only, never after Stop has returned.

#include <chrono>
#include <functional>
#include <memory>

class UiThreadTimer
{
public:
  UiThreadTimer();
  ~UiThreadTimer();
  UiThreadTimer(const UiThreadTimer&) = delete;
  UiThreadTimer& operator=(const UiThreadTimer&) = delete;

  /** Calls tick every interval from the calling thread's message loop (restarts a running
      timer); false when this system has no such loop or the timer cannot be made. */
  bool Start(std::chrono::milliseconds interval, std::function<void()> tick);
  /** Stops the timer (no effect when none runs). */
  void Stop();

private:
  struct Native;
  std::unique_ptr<Native> mNative;
};

/** Runs the calling thread's message loop until done() is true or timeout has passed, as a
    host's user-interface thread does between its calls into a plug-in; returns done(). On
    systems without such a loop it only waits. */
bool RunUiMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

#pragma once
// The host's side of an open editor view in tests: a plug frame that records resize requests
// and a run loop, on the test's thread, that calls the handlers of readable descriptors and the
// timers that are due, as a Linux host's user-interface thread does (on Windows the wait handles
// the thread's window messages, which drive the editor there).

#include "host/vst3/vst3_host_interfaces.h"
#include "host/vst3/vst3_view.h"
#include "platform/test_desktop.h"

#include <algorithm>
#include <chrono>
#include <vector>

class TestPlugFrame final : public vst3::IPlugFrame, public vst3::IRunLoop
{
public:
  using Clock = std::chrono::steady_clock;

  ~TestPlugFrame()
  {
    for (const Handler& h : mHandlers)
      h.handler->release();
    for (const Timer& t : mTimers)
      t.handler->release();
  }

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override
  {
    if (vst3::SameUid(iid, vst3::FUnknown::iid) || vst3::SameUid(iid, IPlugFrame::iid))
      *obj = static_cast<IPlugFrame*>(this);
    else if (vst3::SameUid(iid, IRunLoop::iid))
      *obj = static_cast<IRunLoop*>(this);
    else
    {
      *obj = nullptr;
      return vst3::kNoInterface;
    }
    return vst3::kResultOk;
  }
  // Owned by the test: counted by no one.
  vst3::uint32 VST3_CALL addRef() override { return 1; }
  vst3::uint32 VST3_CALL release() override { return 1; }

  vst3::tresult VST3_CALL resizeView(vst3::IPlugView*, vst3::ViewRect* newSize) override
  {
    resizes.push_back(*newSize);
    return vst3::kResultOk;
  }

  vst3::tresult VST3_CALL registerEventHandler(vst3::IEventHandler* handler,
                                               vst3::FileDescriptor fd) override
  {
    handler->addRef();
    mHandlers.push_back({handler, fd});
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL unregisterEventHandler(vst3::IEventHandler* handler) override
  {
    return Remove(mHandlers, handler);
  }
  vst3::tresult VST3_CALL registerTimer(vst3::ITimerHandler* handler,
                                        vst3::TimerInterval milliseconds) override
  {
    handler->addRef();
    const auto interval = std::chrono::milliseconds(milliseconds);
    mTimers.push_back({handler, interval, Clock::now() + interval});
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL unregisterTimer(vst3::ITimerHandler* handler) override
  {
    return Remove(mTimers, handler);
  }

  /** Runs the loop for milliseconds: descriptors and timers as they come due. */
  void RunFor(int milliseconds)
  {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
    {
      Clock::time_point next = end;
      for (const Timer& t : mTimers)
        next = std::min(next, t.due);
      std::vector<int> fds;
      for (const Handler& h : mHandlers)
        fds.push_back(h.fd);
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
      for (int fd : WaitForEvents(fds, int(std::max<long long>(0, wait.count()))))
        for (std::size_t i = 0; i < mHandlers.size(); ++i)
          if (mHandlers[i].fd == fd) mHandlers[i].handler->onFDIsSet(fd);
      now = Clock::now();
      for (std::size_t i = 0; i < mTimers.size(); ++i)
        if (mTimers[i].due <= now)
        {
          mTimers[i].due = now + mTimers[i].interval;
          mTimers[i].handler->onTimer();
        }
    }
  }

  int NumTimers() const { return int(mTimers.size()); }
  int NumHandlers() const { return int(mHandlers.size()); }

  std::vector<vst3::ViewRect> resizes;

private:
  struct Handler
  {
    vst3::IEventHandler* handler;
    int fd;
  };
  struct Timer
  {
    vst3::ITimerHandler* handler;
    std::chrono::milliseconds interval;
    Clock::time_point due;
  };

  template <class Entry, class H>
  static vst3::tresult Remove(std::vector<Entry>& entries, H* handler)
  {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.handler == handler; });
    if (it == entries.end()) return vst3::kInvalidArgument;
    it->handler->release();
    entries.erase(it);
    return vst3::kResultOk;
  }

  std::vector<Handler> mHandlers;
  std::vector<Timer> mTimers;
};

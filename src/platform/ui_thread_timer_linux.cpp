#include "platform/ui_thread_timer.h"

#include <thread>

struct UiThreadTimer::Native
{
};

UiThreadTimer::UiThreadTimer() = default;

UiThreadTimer::~UiThreadTimer() = default;

bool UiThreadTimer::Start(std::chrono::milliseconds /*interval*/, std::function<void()> /*tick*/)
{
  return false;
}

void UiThreadTimer::Stop() {}

bool RunUiMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

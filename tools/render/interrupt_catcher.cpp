#include "render/interrupt_catcher.h"

#include <csignal>

namespace
{
using Handler = void (*)(int);

struct CaughtSignal
{
  int signal;
  Handler previous;
};
CaughtSignal gSignals[] = {{SIGINT, SIG_DFL}, {SIGTERM, SIG_DFL}};

volatile std::sig_atomic_t gCaught = 0;

extern "C" void NoteSignal(int signal)
{
  gCaught = signal;
}
} // namespace

InterruptCatcher::InterruptCatcher()
{
  gCaught = 0;
  for (CaughtSignal& s : gSignals)
  {
    s.previous = std::signal(s.signal, NoteSignal);
    if (s.previous == SIG_IGN) std::signal(s.signal, SIG_IGN);
  }
}

InterruptCatcher::~InterruptCatcher()
{
  for (const CaughtSignal& s : gSignals)
    std::signal(s.signal, s.previous == SIG_ERR ? SIG_DFL : s.previous);
}

int InterruptCatcher::Caught() const
{
  return gCaught;
}

const char* InterruptCatcher::SignalName(int signal)
{
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

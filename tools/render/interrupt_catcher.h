#pragma once
// Lets a long render stop cleanly when it is interrupted (SIGINT, Ctrl-C) or asked to end
// (SIGTERM): while an InterruptCatcher lives, those signals are only noted, and the render asks
// between blocks whether one came, so that it can remove its unfinished file on the way out.
// A signal that the program was started with ignored (a background job's SIGINT) stays ignored.
//
// Thread contract: the main thread creates, asks and destroys; one catcher at a time. The
// handler only stores the signal's number.

class InterruptCatcher
{
public:
  InterruptCatcher();
  /** The signals are handled as before the catcher again. */
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  /** The signal that came since the catcher was made, or 0. */
  int Caught() const;
  /** "SIGINT" or "SIGTERM". */
  static const char* SignalName(int signal);
};

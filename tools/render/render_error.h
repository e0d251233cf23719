#pragma once
// The two kinds of failure the renderer reports; main maps them to exit statuses.

#include <stdexcept>
#include <string>

/** The command line (or a parameter line) is wrong: exit status 2. */
class UsageError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

/** A file could not be read, parsed or written: exit status 1. */
class FileError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

/** The render was stopped by a signal (Ctrl-C, kill) before its file was complete; the program
    then ends as that signal would have ended it. */
class RenderInterrupted : public std::runtime_error
{
public:
  RenderInterrupted(int signal, const std::string& what) : std::runtime_error(what), mSignal(signal)
  {
  }
  int Signal() const { return mSignal; }

private:
  int mSignal;
};

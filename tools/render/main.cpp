// vantrix-render: renders the instrument offline from a MIDI file or single notes into a WAV.

#include "platform/command_line.h"
#include "platform/executable_path.h"
#include "render/render_command.h"
#include "render/render_error.h"

#include <csignal>
#include <iostream>

namespace
{
constexpr int kFileErrorStatus = 1;
constexpr int kUsageErrorStatus = 2;
// A shell's status for a program ended by a signal: this plus the signal's number.
constexpr int kSignalStatusBase = 128;

int Report(const char* message, int status)
{
  std::cerr << "vantrix-render: " << message << '\n';
  return status;
}

} // namespace

int main(int argc, char** argv)
{
  try
  {
    const std::vector<std::string> utf8Args = CommandLineArguments(argc, argv);
    const std::vector<std::string_view> args(utf8Args.begin(), utf8Args.end());
    RunRenderCommand(ParseRenderOptions(args), ExecutablePath(argv[0]), std::cout);
    std::cout.flush();
    if (!std::cout) return Report("cannot write to standard output", kFileErrorStatus);
    return 0;
  }
  catch (const RenderInterrupted& e)
  {
    Report(e.what(), 0);
    // Ended as the signal would have ended it, so that a shell or script sees the interruption.
    std::cout.flush();
    std::signal(e.Signal(), SIG_DFL);
    std::raise(e.Signal());
    return kSignalStatusBase + e.Signal();
  }
  catch (const UsageError& e)
  {
    return Report(e.what(), kUsageErrorStatus);
  }
  catch (const FileError& e)
  {
    return Report(e.what(), kFileErrorStatus);
  }
  catch (const std::exception& e)
  {
    return Report(e.what(), kFileErrorStatus);
  }
}

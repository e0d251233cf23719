#include "platform/file_dialog.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace
{
/** The dialog programs, in the order they are preferred. */
constexpr const char* kPrograms[] = {"zenity", "kdialog"};

/** The full path of program in searchPath (":"-separated folders), or empty when not there. */
std::string FindProgram(std::string_view program, std::string_view searchPath)
{
  while (!searchPath.empty())
  {
    const std::size_t colon = searchPath.find(':');
    const std::string_view folder = searchPath.substr(0, colon);
    searchPath =
        colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
    if (folder.empty()) continue; // an empty entry would mean the current folder: not trusted
    const std::string candidate = std::string(folder) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

/** A dialog program running as a child process; its standard output carries the answer. */
class ProgramDialog final : public FileDialog
{
public:
  ProgramDialog(pid_t pid, int output) : mPid(pid), mOutput(output) {}

  ~ProgramDialog() override
  {
    if (mPid > 0)
    {
      kill(mPid, SIGTERM);
      waitpid(mPid, nullptr, 0);
    }
    close(mOutput);
  }

  bool Poll(std::string& path) override
  {
    ReadAvailable();
    int status = 0;
    const pid_t ended = mPid > 0 ? waitpid(mPid, &status, WNOHANG) : 0;
    if (ended == 0) return false;
    mPid = 0;
    ReadAvailable(); // what it wrote just before it ended
    // A host that reaps every child itself leaves no status: then any answer counts.
    const bool chosen = ended > 0 ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : !mText.empty();
    path = chosen ? PathFromDialogOutput(mText) : std::string();
    return true;
  }

private:
  void ReadAvailable()
  {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(mOutput, buffer, sizeof(buffer))) > 0)
      mText.append(buffer, std::size_t(n));
  }

  pid_t mPid;
  int mOutput;
  std::string mText;
};

/** Starts program with args, its output into a pipe that never blocks the reader; -1 pid on a
    failure. */
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int& output)
{
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (pid < 0)
    close(pipeEnds[0]);
  else
    output = pipeEnds[0];
  return pid;
}
} // namespace

std::unique_ptr<FileDialog> FileDialog::Open(const FileDialogRequest& request,
                                             std::string_view programSearchPath)
{
  for (const char* name : kPrograms)
  {
    const std::string program = FindProgram(name, programSearchPath);
    if (program.empty()) continue;
    const std::vector<std::string> args =
        name == std::string_view("zenity") ? ZenityArguments(request) : KdialogArguments(request);
    int output = -1;
    const pid_t pid = Spawn(program, args, output);
    if (pid > 0) return std::make_unique<ProgramDialog>(pid, output);
  }
  return nullptr;
}

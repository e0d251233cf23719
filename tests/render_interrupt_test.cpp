// The vantrix-render executable stopped by a POSIX signal (SIGINT, SIGTERM) while it renders:
// it leaves no file behind and ends as the signal would end it. The shell's job control sends
// the signals, so these cases run where a POSIX shell is the system's own.

#include "render_scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace
{
std::string ShellQuoted(const std::string& arg)
{
  std::string quoted = "'";
  for (char c : arg)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/** Runs a shell script with bash, whose job control lets a background render take SIGINT. */
void RunScript(const std::string& script)
{
  const std::string command = "bash -c " + ShellQuoted("set -m; " + script);
  ASSERT_EQ(std::system(command.c_str()), 0) << script;
}

class RenderInterrupt : public testing::Test
{
protected:
  void SetUp() override
  {
    mLogs = ScratchDir() / "logs";
    mOutputs = mLogs.parent_path() / "out";
    std::filesystem::create_directories(mLogs);
    std::filesystem::create_directories(mOutputs);
  }

  std::string Out(const char* name) const { return (mOutputs / name).string(); }

  std::filesystem::path mLogs, mOutputs;
};
} // namespace

TEST_F(RenderInterrupt, AnInterruptedRenderLeavesNoFile)
{
  // An hour of an eight-note chord takes far longer to render than it takes to stop it as soon
  // as its temporary file exists.
  std::string render = ShellQuoted(VANTRIX_RENDER_EXE);
  for (int note = 48; note < 56; ++note)
    render += " --note " + std::to_string(note) + ":100:0:3600";
  render += " --rate 8000 --seconds 3600 --out " + ShellQuoted(Out("long.wav"));
  const struct
  {
    const char* signal;
    int status; // 128 + the signal's number: the render ends as the signal would end it
  } cases[] = {{"INT", 130}, {"TERM", 143}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.signal);
    const std::string logs = ShellQuoted(mLogs.string());
    RunScript(render + " 2>" + logs + "/stderr & pid=$!; " + "while kill -0 $pid 2>/dev/null && " +
              "! ls " + ShellQuoted(mOutputs.string()) + " | grep -q part; do sleep 0.01; done; " +
              "kill -" + c.signal + " $pid; wait $pid; echo $? >" + logs + "/status");
    EXPECT_EQ(std::stoi(ReadText(mLogs / "status")), c.status);
    const std::string err = ReadText(mLogs / "stderr");
    EXPECT_EQ(err, "vantrix-render: " + Out("long.wav") + ": not written, the render was " +
                       "interrupted (SIG" + c.signal + ")\n");
    EXPECT_TRUE(DirEntries(mOutputs).empty());
  }
}

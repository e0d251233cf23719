// The vantrix-preset executable end to end: a source compiled into a new folder and printed back,
// and wrong input refused with one line, its exit status and no file.

#include "plugin/state_codec.h"
#include "render_scratch_dir.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class PresetCli : public testing::Test
{
protected:
  void SetUp() override
  {
    mDir = ScratchDir();
    mLogs = mDir / "logs";
    std::filesystem::create_directories(mLogs);
  }

  ProgramResult Run(const std::vector<std::string>& args)
  {
    return RunProgram(VANTRIX_PRESET_EXE, args, mLogs);
  }
  std::string In(const char* name) const { return (mDir / name).string(); }

  std::filesystem::path mDir, mLogs;
};

TEST_F(PresetCli, CompilesIntoANewFolderAndPrintsTheSourceBack)
{
  WriteText(mDir / "Warm Pad.txt",
            "# A soft pad.\nFilter Cutoff=0.4\nOsc1 Type=Triangle\nSequence=C3 G3\n");
  const std::string preset = (mDir / "Pad" / "Warm Pad.vxp").string();
  const ProgramResult compiled = Run({In("Warm Pad.txt"), preset});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(std::filesystem::file_size(preset), static_cast<std::uintmax_t>(kPresetFileSize));

  const ProgramResult printed = Run({"--text", preset});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, "Osc1 Type=Triangle\nFilter Cutoff=0.4\nSequence=C3 G3\n");
}

TEST_F(PresetCli, FailuresExitWithTheirStatusAndOneLineAndLeaveNoFile)
{
  WriteText(mDir / "bad.txt", "Osc1 Type=Saw\nFoo=1\n");
  const std::string out = In("out.vxp");
  const struct
  {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{In("bad.txt"), out}, 2, "bad.txt:2: unknown parameter \"Foo\""},
      {{In("missing.txt"), out}, 1, "missing.txt: no such file"},
      {{}, 2, "expected pairs of SOURCE.txt OUT.vxp"},
      {{In("bad.txt")}, 2, "expected pairs of SOURCE.txt OUT.vxp"},
      {{"--bogus", out}, 2, "unknown option \"--bogus\""},
      {{"--text", In("missing.vxp")}, 1, "missing.vxp: cannot read the file"},
  };
  for (const auto& c : cases)
  {
    const ProgramResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err.rfind("vantrix-preset: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}
} // namespace

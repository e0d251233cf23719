// The operating-system services as the rest of the program uses them: files and folders named in
// UTF-8 (non-ASCII names included), the folder listing, where the running code was loaded from,
// loading libraries, and the timer on the user-interface thread.

#include "platform/dynamic_library.h"
#include "platform/executable_path.h"
#include "platform/file_io.h"
#include "platform/module_path.h"
#include "platform/ui_thread_timer.h"
#include "platform/utf8_path.h"

#include "render_scratch_dir.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace std::chrono_literals;

std::string Utf8(const std::filesystem::path& path)
{
  return Utf8FromPath(path);
}

std::vector<uint8_t> Bytes(std::string_view text)
{
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Latin, Greek, CJK and a character outside the Basic Multilingual Plane (a surrogate pair in
// UTF-16), in a folder name and a file name.
const std::string kFolderName = "Pr\xC3\xA9r\xC3\xA9glages \xCE\xB1\xCE\xB2";
const std::string kFileName = "B\xC3\xA4sse \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB9.vxp";

TEST(FileIo, NonAsciiNamesReachTheFileSystemAsTheirCharacters)
{
  const std::string folder = JoinPath(Utf8(ScratchDir()), kFolderName);
  ASSERT_FALSE(CreateFolders(JoinPath(folder, "sub")));
  const std::string file = JoinPath(folder, kFileName);
  ASSERT_FALSE(WriteFileBytes(file, Bytes("first")));
  ASSERT_FALSE(WriteFileBytes(file, Bytes("second"))) << "replacing an existing file";

  std::error_code error;
  const auto read = ReadFileBytes(file, 100, error);
  ASSERT_TRUE(read.has_value()) << error.message();
  EXPECT_EQ(*read, Bytes("second"));
  // The standard library's own view of the names, decoded from the system's form.
  EXPECT_TRUE(std::filesystem::is_regular_file(PathFromUtf8(folder) / PathFromUtf8(kFileName)));
  EXPECT_EQ(Utf8(PathFromUtf8(file).filename()), kFileName);
}

TEST(FileIo, ListFolderGivesSortedNamesAndKinds)
{
  const std::string folder = Utf8(ScratchDir());
  for (const std::string& name : {std::string("b.vxp"), std::string("A.vxp"), kFileName})
    ASSERT_FALSE(WriteFileBytes(JoinPath(folder, name), Bytes("x")));
  ASSERT_FALSE(CreateFolders(JoinPath(folder, kFolderName)));

  std::error_code error;
  const std::vector<FolderEntry> entries = ListFolder(folder, error);
  ASSERT_FALSE(error) << error.message();
  const std::vector<std::pair<std::string, bool>> expected = {
      {"A.vxp", false}, {kFileName, false}, {kFolderName, true}, {"b.vxp", false}};
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
  {
    EXPECT_EQ(entries[i].name, expected[i].first) << i;
    EXPECT_EQ(entries[i].isFolder, expected[i].second) << i;
  }
}

TEST(FileIo, ListFolderReportsWhatIsNoFolder)
{
  const std::string folder = Utf8(ScratchDir());
  ASSERT_FALSE(WriteFileBytes(JoinPath(folder, "file"), Bytes("x")));
  for (const std::string& path : {JoinPath(folder, "missing"), JoinPath(folder, "file")})
  {
    SCOPED_TRACE(path);
    std::error_code error;
    EXPECT_TRUE(ListFolder(path, error).empty());
    EXPECT_TRUE(error);
  }
}

TEST(ProgramPaths, CodeLinkedIntoTheExecutableLivesInTheExecutable)
{
  const std::filesystem::path module = ModulePath();
  ASSERT_FALSE(module.empty());
  EXPECT_TRUE(module.is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(module, ExecutablePath(nullptr)));
}

TEST(DynamicLibrary, MissingLibraryFailsWithAReason)
{
  DynamicLibrary library;
  EXPECT_FALSE(library.Open(ScratchDir() / "missing.library"));
  EXPECT_FALSE(library.Error().empty());
  EXPECT_EQ(library.Symbol("anything"), nullptr);
}

TEST(UiThreadTimer, TicksOnTheStartingThreadUntilStopped)
{
  UiThreadTimer timer;
  int ticks = 0;
  std::thread::id tickThread;
  if (!timer.Start(1ms,
                   [&]
                   {
                     ++ticks;
                     tickThread = std::this_thread::get_id();
                   }))
    GTEST_SKIP() << "no message loop of the system's own on this system";
  EXPECT_TRUE(RunUiMessagesUntil([&] { return ticks >= 3; }, 10s));
  EXPECT_EQ(tickThread, std::this_thread::get_id());

  timer.Stop();
  const int stoppedAt = ticks;
  RunUiMessagesUntil([] { return false; }, 50ms);
  EXPECT_EQ(ticks, stoppedAt) << "no tick after Stop";
}
} // namespace

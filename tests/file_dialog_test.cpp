// File dialogs: the command lines given to the desktop dialog programs, how their answer is
// read, and (on Linux) the programs run as child processes that the editor polls without
// waiting: stand-in programs in a folder of their own play zenity and kdialog.

#include "platform/dialog_commands.h"
#include "platform/file_dialog.h"

#include "render_scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
using Args = std::vector<std::string>;

FileDialogRequest SaveRequest(std::string folder, std::string name)
{
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::SaveFile;
  request.folder = std::move(folder);
  request.fileName = std::move(name);
  request.extension = "vxp";
  return request;
}

FileDialogRequest FolderRequest(std::string folder, void* owner = nullptr)
{
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::ChooseFolder;
  request.folder = std::move(folder);
  request.owner = owner;
  return request;
}

TEST(DialogCommands, ZenitySavesWithOverwriteConfirmationAndPicksFoldersTitled)
{
  FileDialogRequest withOwner = SaveRequest("/p/Keys", "Warm Pad");
  withOwner.owner = reinterpret_cast<void*>(std::uintptr_t(0x2a00007));
  const struct
  {
    FileDialogRequest request;
    Args args;
  } cases[] = {
      {SaveRequest("/p/Keys", "Warm Pad"),
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Save Preset",
        "--filename=/p/Keys/Warm Pad.vxp", "--file-filter=*.vxp"}},
      {SaveRequest("/p/", "Bass.vxp"),
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Save Preset",
        "--filename=/p/Bass.vxp", "--file-filter=*.vxp"}},
      {withOwner,
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Save Preset",
        "--filename=/p/Keys/Warm Pad.vxp", "--file-filter=*.vxp", "--attach=44040199"}},
      {FolderRequest("/p"),
       {"--file-selection", "--directory", "--title=Choose a Directory", "--filename=/p/"}},
      {FolderRequest(""), {"--file-selection", "--directory", "--title=Choose a Directory"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZenityArguments(c.request), c.args) << c.args[4];
}

TEST(DialogCommands, KdialogSavesAndPicksFoldersTitled)
{
  const struct
  {
    FileDialogRequest request;
    Args args;
  } cases[] = {
      {SaveRequest("/p/Keys", "Warm Pad"),
       {"--title", "Save Preset", "--getsavefilename", "/p/Keys/Warm Pad.vxp", "*.vxp"}},
      {SaveRequest("", "Patch Name"),
       {"--title", "Save Preset", "--getsavefilename", "Patch Name.vxp", "*.vxp"}},
      {FolderRequest("/p", reinterpret_cast<void*>(std::uintptr_t(7))),
       {"--attach", "7", "--title", "Choose a Directory", "--getexistingdirectory", "/p"}},
      {FolderRequest(""), {"--title", "Choose a Directory", "--getexistingdirectory"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KdialogArguments(c.request), c.args) << c.args.back();
}

TEST(DialogCommands, TheAnswerIsTheFirstLineWithoutItsEnd)
{
  const std::pair<const char*, const char*> cases[] = {
      {"/p/a b.vxp\n", "/p/a b.vxp"},
      {"/p/x\r\n", "/p/x"},
      {"/p/y", "/p/y"},
      {"/p/z\nGtk-Message: noise\n", "/p/z"},
      {"", ""},
  };
  for (const auto& [output, path] : cases)
    EXPECT_EQ(PathFromDialogOutput(output), path) << output;
}

#ifndef _WIN32
class DialogPrograms : public testing::Test
{
protected:
  DialogPrograms() : mBin(ScratchDir()) {}

  /** A stand-in program: a shell script that records its arguments and runs body. */
  void AddProgram(const std::string& name, const std::string& body)
  {
    const std::filesystem::path path = mBin / name;
    WriteText(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (mBin / (name + ".args")).string() +
                        "\"\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  /** Polls until the dialog closes, as the editor's frames do. */
  static std::string AnswerOf(FileDialog& dialog)
  {
    std::string path = "unanswered";
    for (int i = 0; i < 3000 && !dialog.Poll(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return path;
  }
  std::vector<std::string> RecordedArgs(const std::string& name) const
  {
    std::ifstream in(mBin / (name + ".args"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
  std::string SearchPath() const { return "/nonexistent:" + mBin.string(); }

  std::filesystem::path mBin;
};

TEST_F(DialogPrograms, WithoutZenityOrKdialogThereIsNoDialog)
{
  EXPECT_EQ(FileDialog::Open(FolderRequest("/p"), ""), nullptr);
  EXPECT_EQ(FileDialog::Open(FolderRequest("/p"), SearchPath()), nullptr);
  AddProgram("kdialog.txt", "echo /p");
  std::filesystem::permissions(mBin / "kdialog.txt", std::filesystem::perms::owner_read);
  EXPECT_EQ(FileDialog::Open(FolderRequest("/p"), SearchPath()), nullptr);
}

TEST_F(DialogPrograms, ZenityIsPreferredAndItsPrintedChoiceIsTheAnswer)
{
  AddProgram("kdialog", "echo /from/kdialog");
  AddProgram("zenity", "echo '/chosen/my folder'");
  const auto dialog = FileDialog::Open(FolderRequest("/p"), SearchPath());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(AnswerOf(*dialog), "/chosen/my folder");
  EXPECT_EQ(RecordedArgs("zenity"), ZenityArguments(FolderRequest("/p")));
}

TEST_F(DialogPrograms, KdialogServesWhenZenityIsMissingAndACancelAnswersEmpty)
{
  AddProgram("kdialog", "echo /half/typed; exit 1");
  const FileDialogRequest request = SaveRequest("/p", "Patch Name");
  const auto dialog = FileDialog::Open(request, SearchPath());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(AnswerOf(*dialog), "") << "a non-zero exit is a cancel";
  EXPECT_EQ(RecordedArgs("kdialog"), KdialogArguments(request));
}

TEST_F(DialogPrograms, AnOpenDialogNeitherBlocksPollingNorOutlivesItsOwner)
{
  AddProgram("zenity", "exec sleep 60");
  auto dialog = FileDialog::Open(FolderRequest("/p"), SearchPath());
  ASSERT_NE(dialog, nullptr);
  std::string path = "unchanged";
  EXPECT_FALSE(dialog->Poll(path));
  EXPECT_EQ(path, "unchanged");
  dialog.reset(); // ends the program rather than waiting a minute for it
}
#endif
} // namespace

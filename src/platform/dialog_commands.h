#pragma once
// The command lines of the desktop dialog programs that show file dialogs for the editor where
// the system has none of its own to call (Linux: zenity, else kdialog), and how their answer is
// read. Plain text in, plain text out, so they are the same on every system.

#include <string>
#include <string_view>
#include <vector>

/** What a file dialog asks the user for. */
struct FileDialogRequest
{
  enum class Kind
  {
    SaveFile,     // a new or existing file to write, confirming before replacing one
    ChooseFolder, // an existing folder
  };

  Kind kind = Kind::SaveFile;
  std::string folder;    // where the dialog starts (UTF-8); empty: the program's choice
  std::string fileName;  // SaveFile: the suggested name, with or without the extension
  std::string extension; // SaveFile: the files listed, without the dot ("vxp")
  void* owner = nullptr; // the window the dialog belongs to (X11 window id or HWND), or null
};

constexpr std::string_view kChooseFolderTitle = "Choose a Directory";
constexpr std::string_view kSaveFileTitle = "Save Preset";

/** The suggested file's full path: folder, "/", the name ending in "." extension. */
std::string SuggestedSavePath(const FileDialogRequest& request);

/** The arguments (after the program's name) of zenity for request. */
std::vector<std::string> ZenityArguments(const FileDialogRequest& request);
/** The arguments of kdialog for request. */
std::vector<std::string> KdialogArguments(const FileDialogRequest& request);

/** The process's PATH, where the dialog programs are looked for; empty when it has none. */
std::string ProgramSearchPath();

/** The chosen path in a dialog program's output: its first line without the line end. */
std::string PathFromDialogOutput(std::string_view output);

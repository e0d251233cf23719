#pragma once
// The system's file dialogs for the editor: the save dialog and the folder picker. On Windows
// the shell's own dialogs (IFileSaveDialog, IFileOpenDialog picking folders), modal to the
// editor's window; on Linux a desktop dialog program (zenity, else kdialog) run as a child
// process, so the editor and the host keep running while it is open.
//
// Thread contract: user-interface thread only; the audio thread never waits for a dialog.

#include "platform/dialog_commands.h"

#include <memory>
#include <string>
#include <string_view>

class FileDialog
{
public:
  /** Shows the dialog request asks for; null when the system has none to show (Linux: neither
      zenity nor kdialog in programSearchPath, a PATH value). */
  static std::unique_ptr<FileDialog> Open(const FileDialogRequest& request,
                                          std::string_view programSearchPath);
  /** Closes a dialog that is still open, as if cancelled. */
  virtual ~FileDialog() = default;

  /** Never waits: true once the dialog has closed, with path the choice (UTF-8, empty when
      cancelled). */
  virtual bool Poll(std::string& path) = 0;
};

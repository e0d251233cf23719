#include "platform/user_folders.h"

#include "platform/utf16_win32.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

std::string LocalAppDataFolder()
{
  // Created if missing; the shell allocates the text, which must be freed even on failure.
  PWSTR folder = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder);
  std::string utf8 = SUCCEEDED(result) && folder ? Utf8FromWide(folder) : std::string();
  CoTaskMemFree(folder);
  return utf8;
}

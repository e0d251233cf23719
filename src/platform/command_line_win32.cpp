#include "platform/command_line.h"

#include "platform/utf16_win32.h"

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/)
{
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i)
    args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

#include "platform/executable_path.h"

#include "platform/module_file_win32.h"

std::filesystem::path ExecutablePath(const char* fallback)
{
  std::filesystem::path path = ModuleFileName(nullptr);
  if (!path.empty()) return path;
  std::error_code ec;
  return std::filesystem::absolute(fallback ? fallback : "", ec);
}

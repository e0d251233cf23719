#include "platform/module_path.h"

#include "platform/module_file_win32.h"

std::filesystem::path ModulePath()
{
  const HMODULE module = ModuleHolding(reinterpret_cast<const void*>(&ModulePath));
  return module ? ModuleFileName(module) : std::filesystem::path();
}

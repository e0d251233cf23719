#include "platform/module_file_win32.h"

#include <string>

std::filesystem::path ModuleFileName(HMODULE module)
{
  // Paths may be longer than MAX_PATH; the call truncates rather than saying how much it needs.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;)
  {
    const DWORD length =
        GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

HMODULE ModuleHolding(const void* address)
{
  HMODULE module = nullptr;
  const DWORD flags =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module);
  return module;
}

#include "platform/dynamic_library.h"

#include "platform/utf16_win32.h"

#include <windows.h>

namespace
{
/** The system's text for error, without the line end it comes with. */
std::string ErrorText(DWORD error)
{
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length =
      FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string message = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return (message.empty() ? std::string("error") : message) + " (error " + std::to_string(error) +
         ")";
}
} // namespace

bool DynamicLibrary::Open(const std::filesystem::path& path)
{
  Close();
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module)
  {
    mError = ErrorText(GetLastError());
    return false;
  }
  mHandle = module;
  mError.clear();
  return true;
}

void DynamicLibrary::Close()
{
  if (mHandle) FreeLibrary(static_cast<HMODULE>(mHandle));
  mHandle = nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const
{
  return mHandle ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(mHandle), name))
                 : nullptr;
}

#pragma once
// Paths held as UTF-8 text, to and from std::filesystem::path. A path made from a plain
// std::string takes the text in the system's narrow encoding, which on Windows is not UTF-8
// (each byte would become a character of its own); these go through char8_t, which is UTF-8
// everywhere, and std::filesystem then hands the system its own form (UTF-16 on Windows).

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

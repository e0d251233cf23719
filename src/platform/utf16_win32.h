#pragma once
// UTF-8 text of the program to and from the UTF-16 that Windows calls take (Win32 sources only).

#include <string>
#include <string_view>

/** text as UTF-16; invalid UTF-8 sequences become U+FFFD. */
std::wstring WideFromUtf8(std::string_view text);
/** text as UTF-8; unpaired surrogates become U+FFFD. */
std::string Utf8FromWide(std::wstring_view text);

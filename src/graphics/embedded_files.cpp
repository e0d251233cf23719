#include "graphics/embedded_files.h"

#include <algorithm>

namespace
{
char LowerAscii(char c)
{
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}
} // namespace

std::span<const uint8_t> FindEmbeddedFile(std::span<const EmbeddedFile> table,
                                          std::string_view name)
{
  for (const EmbeddedFile& f : table)
    if (SameNameIgnoringCase(f.name, name)) return f.bytes;
  return {};
}

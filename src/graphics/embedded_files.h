#pragma once
// Files built into the module (fonts, pictures), found by name. The tables are generated at
// build time by cmake/embed_files.cmake from files on the build machine.

#include <cstdint>
#include <span>
#include <string_view>

struct EmbeddedFile
{
  const char* name;
  std::span<const uint8_t> bytes;
};

/** The file named name in table, compared without regard to ASCII case; empty when absent. */
std::span<const uint8_t> FindEmbeddedFile(std::span<const EmbeddedFile> table,
                                          std::string_view name);

/** The editor's three fonts: "TeX-Gyre-Adventor-Bold.ttf", "Roboto-Regular.ttf" and
    "revolt-lcd.ttf" (DSEG7 Classic Bold). */
std::span<const EmbeddedFile> EmbeddedFonts();

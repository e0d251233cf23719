#pragma once
// --editor-png: the editor drawn headless into a PNG file, exactly as its window shows it.

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

class Vantrix;

/** Draws plug's editor at zoom scale on a screen of contentScale, with pressedKeys shown
    pressed on its keyboard, and writes it to path (never a partial file); reported on out
    unless it is null. With browseFolder the preset browser is open on that folder, its first
    preset selected. Throws FileError. */
void WriteEditorPng(Vantrix& plug, const std::filesystem::path& path, double scale,
                    double contentScale, const std::vector<int>& pressedKeys,
                    const std::optional<std::filesystem::path>& browseFolder, std::ostream* out);

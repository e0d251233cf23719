#pragma once
// --editor-png: the editor drawn headless into a PNG file, exactly as its window shows it;
// --background-png: its background picture drawn from the layout table.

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

/** Draws the editor's background from its layout table at scale and writes it to path (never a
    partial file); reported on out unless it is null. Throws FileError. */
void WriteBackgroundPng(Vantrix& plug, const std::filesystem::path& path, double scale,
                        std::ostream* out);

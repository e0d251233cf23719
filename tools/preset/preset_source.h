#pragma once
// Preset sources: a sound written as text, one NAME=VALUE line for each parameter that differs
// from a new instance's sound (in index order, list entries by their text, numbers in their
// shortest exact form), then a "Sequence" line with the recorded sequencer steps by note name.
// The factory bank is kept this way and compiled to preset files while building; a preset file
// read back gives the same lines.

#include "plugin/state_codec.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IPlugProcessor;
class Vantrix;

/** The name of the line that holds the sequencer steps; no parameter has it. */
inline constexpr std::string_view kSequenceName = "Sequence";

/** What a preset file stores. */
struct PresetSound
{
  StoredValues values{};
  StoredSteps steps{};
};

/** The sound of a preset source file: every parameter at its start value except those the file
    names, every step empty except those of its Sequence line. Throws FileError when the file
    cannot be read, UsageError (naming file and line) for an unknown parameter, a value the
    parameter does not take, a parameter named twice, an automation point or a bad step. */
PresetSound ReadPresetSource(const IPlugProcessor& plug, const std::filesystem::path& path);

/** The source lines of sound, without comments: what ReadPresetSource reads back as sound. */
std::vector<std::string> PresetSourceLines(const IPlugProcessor& plug, const PresetSound& sound);

/** The sound plug holds now. */
PresetSound CurrentSound(const Vantrix& plug);

/** The steps of a Sequence value: note names (C4 = 60) or numbers separated by spaces, "-" for
    an empty step; the steps after the last one given are empty. Nullopt for a word that is none
    of these or more words than there are steps. */
std::optional<StoredSteps> StepsFromText(std::string_view text);

/** The Sequence value of steps, up to the last step that is not empty (empty when none is). */
std::string StepsText(const StoredSteps& steps);

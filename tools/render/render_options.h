#pragma once
// The renderer's command line.

#include "render/param_assignment.h"
#include "render/score.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/** The longest render, and the longest --seconds, --tail and note times: an hour. */
constexpr double kMaxRenderSeconds = 3600.0;
/** The range of --scale (the editor's zoom) and --content-scale (a screen's scale). */
constexpr double kMinEditorZoom = 0.7;
constexpr double kMaxEditorZoom = 2.0;
constexpr double kMinContentScale = 0.5;
constexpr double kMaxContentScale = 4.0;

struct RenderOptions
{
  std::optional<std::filesystem::path> midiFile;
  std::vector<NoteSpec> notes;
  /** --params files in order; applied before the --set assignments. */
  std::vector<std::filesystem::path> paramsFiles;
  std::vector<ParamAssignment> assignments;
  /** --state-in and --preset: the sound to start from, applied before the --params files. */
  std::optional<std::filesystem::path> stateIn;
  std::optional<std::filesystem::path> preset;
  /** --save-preset and --state-out: the sound after every setting, written before rendering. */
  std::optional<std::filesystem::path> savePreset;
  std::optional<std::filesystem::path> stateOut;
  /** --editor-png: draw the editor, after every setting, into this PNG file. */
  std::optional<std::filesystem::path> editorPng;
  /** --background-png: draw the editor's background from its layout table into this PNG file
      (the source of resources/editor/background.png and background@2x.png). */
  std::optional<std::filesystem::path> backgroundPng;
  /** --scale and --content-scale: the editor's zoom and the screen's content scale. */
  std::optional<double> editorScale;
  std::optional<double> contentScale;
  /** --press-keys: notes shown pressed on the editor's on-screen keyboard. */
  std::vector<int> pressedKeys;
  /** --browse: the editor's picture shows the preset browser open on this folder. */
  std::optional<std::filesystem::path> browseFolder;
  /** --plugin: render through this VST3 bundle instead of the built-in instrument. */
  std::optional<std::filesystem::path> plugin;
  int sampleRate = 48000;
  int blockSize = 512;
  std::optional<double> tempo; // a constant host tempo instead of the file's tempo map
  std::optional<double> seconds;
  double tail = 2.0;
  std::optional<std::filesystem::path> out;
  bool demo = false;
  bool listParams = false;
  bool help = false;
};

/** Parses the arguments after the program name. Throws UsageError naming the bad argument,
    also for a render without input (notes, a MIDI file, the demo, or at least a length) or
    without --out (not needed for --list-params, --help, or a run that only writes a preset or
    state file or draws the editor). */
RenderOptions ParseRenderOptions(const std::vector<std::string_view>& args);

/** NOTE[:VELOCITY[:START[:LENGTH]]]; NOTE is 0..127 or a name such as C4 (60), F#3, Bb2. */
NoteSpec ParseNoteSpec(std::string_view text);
/** --press-keys: comma-separated notes of the on-screen keyboard (numbers or names); throws
    UsageError. */
std::vector<int> ParsePressedKeys(std::string_view text);

/** The --help text. */
std::string HelpText();

#include "render/render_options.h"

#include "host/vst3_processing.h"
#include "platform/utf8_path.h"
#include "render/note_name.h"
#include "render/number_text.h"
#include "render/render_error.h"
#include "ui/vx_keyboard_control.h"

#include <functional>
#include <map>

namespace
{
// The renderer takes the set-ups a host may give the plug-in.
constexpr int kMinRate = static_cast<int>(Vst3Processing::kMinSampleRate);
constexpr int kMaxRate = static_cast<int>(Vst3Processing::kMaxSampleRate);

std::string Quoted(std::string_view text)
{
  return "\"" + std::string(text) + "\"";
}

/** A decimal number in [low, high], or in (low, high] when low itself is excluded. */
double DecimalIn(const std::string& option, std::string_view text, double low, double high,
                 bool lowIncluded)
{
  const std::optional<double> value = ParseDecimal(text);
  const bool inRange = value && *value <= high && (lowIncluded ? *value >= low : *value > low);
  if (!inRange)
    throw UsageError(option + ": bad number " + Quoted(text) + " (expected a number " +
                     (lowIncluded ? "from " : "above ") + ShortNumberText(low) +
                     (lowIncluded ? " to " : ", at most ") + ShortNumberText(high) + ")");
  return *value;
}

int IntegerIn(const std::string& option, std::string_view text, int low, int high)
{
  const std::optional<long long> value = ParseInteger(text);
  if (!value || *value < low || *value > high)
    throw UsageError(option + ": bad number " + Quoted(text) + " (expected an integer from " +
                     std::to_string(low) + " to " + std::to_string(high) + ")");
  return static_cast<int>(*value);
}

std::vector<std::string_view> SplitFields(std::string_view text, char separator)
{
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;)
  {
    const std::size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

/** Walks the arguments; each option that takes a value reads it with Value(). */
class ArgumentCursor
{
public:
  explicit ArgumentCursor(const std::vector<std::string_view>& args) : mArgs(args) {}

  bool Next()
  {
    if (mIndex >= mArgs.size()) return false;
    mOption = mArgs[mIndex++];
    return true;
  }
  std::string_view Option() const { return mOption; }
  std::string_view Value()
  {
    if (mIndex >= mArgs.size()) throw UsageError(std::string(mOption) + ": missing value");
    return mArgs[mIndex++];
  }

private:
  const std::vector<std::string_view>& mArgs;
  std::size_t mIndex = 0;
  std::string_view mOption;
};

void CheckComplete(const RenderOptions& options)
{
  if (options.plugin && options.listParams && !options.help)
    throw UsageError("--list-params lists the built-in instrument; drop --plugin");
  const bool drawsEditor = options.editorPng || options.backgroundPng;
  if ((options.editorScale || options.contentScale) && !drawsEditor)
    throw UsageError(std::string(options.editorScale ? "--scale" : "--content-scale") +
                     " sizes the editor's picture: give --editor-png FILE.png too");
  if (!options.pressedKeys.empty() && !options.editorPng)
    throw UsageError("--press-keys shows keys in the editor's picture: give --editor-png "
                     "FILE.png too");
  if (options.browseFolder && !options.editorPng)
    throw UsageError("--browse opens the preset browser in the editor's picture: give "
                     "--editor-png FILE.png too");
  if (options.plugin && drawsEditor)
    throw UsageError(std::string(options.editorPng ? "--editor-png" : "--background-png") +
                     " draws the built-in instrument's editor; drop --plugin");
  if (options.help || options.listParams) return;
  // The demo song's settings alone may be saved (or drawn) too.
  const bool writesSoundOnly = (options.savePreset || options.stateOut || drawsEditor) &&
                               !options.midiFile && options.notes.empty() && !options.out;
  if (writesSoundOnly) return;
  if (options.demo && options.midiFile) throw UsageError("--demo and --midi cannot be combined");
  // A length alone renders the sound without notes: the reference tone, effect tails.
  if (!options.demo && !options.midiFile && options.notes.empty() && !options.seconds)
    throw UsageError("no input: give --midi FILE, --note NOTE, --demo or --seconds S");
  if (!options.out) throw UsageError("missing --out FILE.wav");
}
} // namespace

std::vector<int> ParsePressedKeys(std::string_view text)
{
  std::vector<int> notes;
  for (std::string_view field : SplitFields(text, ','))
  {
    std::optional<long long> number = ParseInteger(field);
    if (!number) number = NoteNumberFromName(field);
    if (!number || *number < VXKeyboardControl::kLowestNote ||
        *number > VXKeyboardControl::kHighestNote)
      throw UsageError("--press-keys: bad key " + Quoted(field) + " (expected a note from " +
                       std::to_string(VXKeyboardControl::kLowestNote) + " to " +
                       std::to_string(VXKeyboardControl::kHighestNote) +
                       ", the on-screen keyboard's, as a number or a name such as C4)");
    notes.push_back(static_cast<int>(*number));
  }
  return notes;
}

NoteSpec ParseNoteSpec(std::string_view text)
{
  const std::string context = "--note " + Quoted(text);
  const std::vector<std::string_view> fields = SplitFields(text, ':');
  if (fields.size() > 4) throw UsageError(context + ": expected NOTE[:VELOCITY[:START[:LENGTH]]]");

  NoteSpec note;
  std::optional<long long> number = ParseInteger(fields[0]);
  if (!number) number = NoteNumberFromName(fields[0]);
  if (!number || *number < 0 || *number > 127)
    throw UsageError(context + ": bad note " + Quoted(fields[0]) +
                     " (expected 0 to 127 or a name such as C4, F#3, Bb2)");
  note.note = static_cast<int>(*number);
  if (fields.size() > 1) note.velocity = IntegerIn(context + " velocity", fields[1], 1, 127);
  if (fields.size() > 2)
    note.start = DecimalIn(context + " start", fields[2], 0.0, kMaxRenderSeconds, true);
  if (fields.size() > 3)
    note.length = DecimalIn(context + " length", fields[3], 0.0, kMaxRenderSeconds, false);
  return note;
}

RenderOptions ParseRenderOptions(const std::vector<std::string_view>& args)
{
  RenderOptions o;
  ArgumentCursor cursor(args);
  using Handler = std::function<void()>;
  const std::map<std::string_view, Handler> handlers = {
      {"--midi", [&] { o.midiFile = PathFromUtf8(cursor.Value()); }},
      {"--note", [&] { o.notes.push_back(ParseNoteSpec(cursor.Value())); }},
      {"--set", [&] { o.assignments.push_back(ParseAssignment(cursor.Value(), "--set")); }},
      {"--params", [&] { o.paramsFiles.push_back(PathFromUtf8(cursor.Value())); }},
      {"--state-in", [&] { o.stateIn = PathFromUtf8(cursor.Value()); }},
      {"--preset", [&] { o.preset = PathFromUtf8(cursor.Value()); }},
      {"--save-preset", [&] { o.savePreset = PathFromUtf8(cursor.Value()); }},
      {"--state-out", [&] { o.stateOut = PathFromUtf8(cursor.Value()); }},
      {"--plugin", [&] { o.plugin = PathFromUtf8(cursor.Value()); }},
      {"--rate", [&] { o.sampleRate = IntegerIn("--rate", cursor.Value(), kMinRate, kMaxRate); }},
      {"--block", [&]
       { o.blockSize = IntegerIn("--block", cursor.Value(), 1, Vst3Processing::kMaxBlockSize); }},
      {"--tempo", [&] { o.tempo = DecimalIn("--tempo", cursor.Value(), 0.0, 1000.0, false); }},
      {"--seconds",
       [&] { o.seconds = DecimalIn("--seconds", cursor.Value(), 0.0, kMaxRenderSeconds, false); }},
      {"--tail",
       [&] { o.tail = DecimalIn("--tail", cursor.Value(), 0.0, kMaxRenderSeconds, true); }},
      {"--out", [&] { o.out = PathFromUtf8(cursor.Value()); }},
      {"--editor-png", [&] { o.editorPng = PathFromUtf8(cursor.Value()); }},
      {"--background-png", [&] { o.backgroundPng = PathFromUtf8(cursor.Value()); }},
      {"--press-keys", [&] { o.pressedKeys = ParsePressedKeys(cursor.Value()); }},
      {"--scale",
       [&] {
         o.editorScale = DecimalIn("--scale", cursor.Value(), kMinEditorZoom, kMaxEditorZoom, true);
       }},
      {"--content-scale",
       [&]
       {
         o.contentScale =
             DecimalIn("--content-scale", cursor.Value(), kMinContentScale, kMaxContentScale, true);
       }},
      {"--browse", [&] { o.browseFolder = PathFromUtf8(cursor.Value()); }},
      {"--demo", [&] { o.demo = true; }},
      {"--list-params", [&] { o.listParams = true; }},
      {"--help", [&] { o.help = true; }},
  };
  while (cursor.Next())
  {
    const auto handler = handlers.find(cursor.Option());
    if (handler == handlers.end())
      throw UsageError(
          (cursor.Option().starts_with("-") ? "unknown option " : "unexpected argument ") +
          Quoted(cursor.Option()) + " (see --help)");
    handler->second();
  }
  CheckComplete(o);
  return o;
}

std::string HelpText()
{
  return R"(usage: vantrix-render (--midi FILE | --note NOTE... | --demo | --seconds S) --out FILE.wav
                     [options]
       vantrix-render --list-params [sound and parameter options]
       vantrix-render [sound and parameter options] (--save-preset FILE.vxp | --state-out FILE)
       vantrix-render [sound and parameter options] --editor-png FILE.png [--scale S]
                     [--content-scale C] [--press-keys N,N,...] [--browse FOLDER]
       vantrix-render --background-png FILE.png [--scale S]

Renders the Vantrix instrument offline into a stereo 32-bit float WAV file.

input
  --midi FILE          Standard MIDI File, format 0 or 1, played with its tempo map
  --note NOTE[:VELOCITY[:START[:LENGTH]]]
                       one note (repeatable); NOTE is 0..127 or a name (C4 = 60, F#3, Bb2);
                       velocity 1..127 (100), start and length in seconds (0 and 1)
  --demo               the bundled demo song with its parameter settings
                       (with none of these, --seconds renders the sound without notes)
sound
  --state-in FILE      restore a state chunk as a host does (before everything below)
  --preset FILE.vxp    load a preset file as the preset browser does (before --params);
                       a preset load always switches "A440" off
  --save-preset FILE.vxp
                       write the sound after every setting as a preset file
  --state-out FILE     write the sound after every setting as a state chunk (as a host
                       stores it, without the VST3 binding's own bytes)
parameters
  --set NAME=VALUE     set a parameter (repeatable); NAME is its exact name or its index;
                       VALUE is a number (clamped to the range) or a list text; for lists
                       surrounding spaces may be left out ("Polyphony=4" means "4  ") and the
                       entry index is accepted too
  --params FILE        NAME=VALUE lines (# starts a comment line), applied before --set;
                       a line "@SECONDS NAME=VALUE" is automation: the value at that time
  --list-params        print the parameters (after every setting) as tab-separated lines
                       and exit
editor
  --editor-png FILE.png
                       draw the editor (after every setting) as its window shows it
  --background-png FILE.png
                       draw the editor's background picture from its layout (the source of
                       resources/editor/background.png, and of background@2x.png at --scale 2)
  --scale S            the editor's zoom, 0.7 to 2 (1)
  --content-scale C    the screen's content scale, 0.5 to 4 (1); the picture is 1080 x 650
                       times S times C pixels
  --press-keys N,N,... these notes (36 to 84, numbers or names) shown pressed on the
                       on-screen keyboard
  --browse FOLDER      show the preset browser open on this preset folder, its first
                       preset selected (and loaded, as a click on it does)
rendering
  --plugin PATH.vst3   render through this VST3 plug-in module instead of the built-in
                       instrument, driven through the VST3 interfaces as a host does
  --rate HZ            sample rate (48000)
  --block FRAMES       block size (512)
  --tempo BPM          constant host tempo; MIDI ticks are timed at it (default: the file's
                       tempo map, else 120)
  --seconds S          total length, at most 3600 (default: the last event plus the tail,
                       which may not be longer either)
  --tail S             time after the last event (2)
  --out FILE.wav       output file
  --help               this text

exit status: 0 success, 1 file error, 2 usage error
)";
}

#include "render/render_command.h"

#include "platform/utf8_path.h"
#include "render/demo_song.h"
#include "render/editor_png.h"
#include "render/interrupt_catcher.h"
#include "render/number_text.h"
#include "render/offline_host.h"
#include "render/param_listing.h"
#include "render/render_error.h"
#include "render/sound_files.h"
#include "render/vst3_host.h"
#include "render/wav_file.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
constexpr int kChannels = 2;

/** Applies a parameter file's settings; its automation points are added to automation. */
void ApplyParamsFile(const std::filesystem::path& file, IPlugProcessor& plug,
                     std::vector<ScoreParamChange>& automation)
{
  for (const ParamAssignment& assignment : ReadParamsFile(file))
  {
    if (!assignment.seconds)
    {
      ApplyAssignment(plug, assignment);
      continue;
    }
    const ResolvedAssignment resolved = ResolveAssignment(plug, assignment);
    automation.push_back({*assignment.seconds, resolved.index, resolved.value});
  }
}

/** Demo settings first, then --state-in, --preset, the --params files and --set: later ones
    win. Returns the automation points of the parameter files. */
std::vector<ScoreParamChange> ApplySoundSettings(const RenderOptions& options, const DemoSong* demo,
                                                 Vantrix& plug)
{
  std::vector<ScoreParamChange> automation;
  if (demo) ApplyParamsFile(demo->paramsFile, plug, automation);
  if (options.stateIn) RestoreStateFile(plug, *options.stateIn);
  if (options.preset) LoadPresetFromFile(plug, *options.preset);
  for (const std::filesystem::path& file : options.paramsFiles)
    ApplyParamsFile(file, plug, automation);
  for (const ParamAssignment& assignment : options.assignments)
    ApplyAssignment(plug, assignment);
  return automation;
}

/** --save-preset, --state-out, --editor-png and --background-png; reported on out unless it is
    null. */
void WriteSoundFiles(const RenderOptions& options, Vantrix& plug, std::ostream* out)
{
  if (options.savePreset) SavePresetToFile(plug, *options.savePreset, out);
  if (options.stateOut) SaveStateFile(plug, *options.stateOut, out);
  if (options.editorPng)
    WriteEditorPng(plug, *options.editorPng, options.editorScale.value_or(1.0),
                   options.contentScale.value_or(1.0), options.pressedKeys, options.browseFolder,
                   out);
  if (options.backgroundPng)
    WriteBackgroundPng(plug, *options.backgroundPng, options.editorScale.value_or(1.0), out);
}

/** What a render plays, and for how long. */
struct RenderPlan
{
  Score score;
  double seconds = 0.0;
};

std::string WholeSecondsText(double seconds)
{
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.0f s", seconds);
  return buf;
}

Score BuildScore(const RenderOptions& options, const std::optional<std::filesystem::path>& midiFile,
                 const std::vector<ScoreParamChange>& automation)
{
  Score score = midiFile ? Score::FromMidiFile(ReadMidiFile(*midiFile), options.tempo)
                         : Score(options.tempo.value_or(Score::kDefaultTempo));
  score.AddNotes(options.notes);
  for (const ScoreParamChange& change : automation)
    score.AddParamChange(change);
  return score;
}

/** --seconds, else the score's end and the tail, which may not be longer than a render may last.
    Throws FileError naming a MIDI file that lasts longer, UsageError for notes that do. */
double RenderSeconds(const RenderOptions& options, const Score& score,
                     const std::optional<std::filesystem::path>& midiFile)
{
  if (options.seconds) return *options.seconds;
  const double seconds = score.EndSeconds() + options.tail;
  if (seconds <= kMaxRenderSeconds) return seconds;
  const std::string problem =
      WholeSecondsText(score.EndSeconds()) + "; with the " + ShortNumberText(options.tail) +
      " s tail that is longer than a render may last (" + WholeSecondsText(kMaxRenderSeconds) +
      "): give --seconds to render a part";
  if (midiFile) throw FileError(midiFile->string() + ": lasts " + problem);
  throw UsageError("--note: the notes last " + problem);
}

RenderPlan PlanRender(const RenderOptions& options, const DemoSong* demo,
                      const std::vector<ScoreParamChange>& automation)
{
  const std::optional<std::filesystem::path> midiFile = demo ? demo->midiFile : options.midiFile;
  Score score = BuildScore(options, midiFile, automation);
  const double seconds = RenderSeconds(options, score, midiFile);
  return {std::move(score), seconds};
}

std::string PeakText(float peak)
{
  if (peak <= 0.0f) return "-inf dBFS";
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.1f dBFS", 20.0 * std::log10(peak));
  return buf;
}

/** host: OfflineHost or Vst3Host. */
void Render(const RenderOptions& options, auto& host, const RenderPlan& plan, std::ostream& out)
{
  const long long frames = FrameAt(plan.seconds, options.sampleRate);
  // Caught before the temporary file exists, so that no signal can leave it behind.
  const InterruptCatcher interrupts;
  WavFileWriter writer(*options.out, options.sampleRate, kChannels);
  float peak = 0.0f;
  host.Render(plan.score, frames,
              [&](const float* interleaved, int count)
              {
                if (const int signal = interrupts.Caught())
                  throw RenderInterrupted(signal,
                                          options.out->string() +
                                              ": not written, the render was interrupted (" +
                                              InterruptCatcher::SignalName(signal) + ")");
                for (int i = 0; i < kChannels * count; ++i)
                  peak = std::max(peak, std::fabs(interleaved[i]));
                writer.Write(interleaved, count);
              });
  writer.Commit();

  char summary[128];
  std::snprintf(summary, sizeof(summary), ": %.2f s, %d Hz, stereo 32-bit float, peak ",
                static_cast<double>(frames) / options.sampleRate, options.sampleRate);
  out << "wrote " << Utf8FromPath(*options.out) << summary << PeakText(peak) << '\n';
}
/** The same sound and score through the VST3 module at options.plugin: the sound is settled
    on a scratch instance exactly as above, then handed to the module (see Vst3Host), and the
    sound files are written from the module's own state. */
void RenderThroughPlugin(const RenderOptions& options, const DemoSong* demo, std::ostream& out)
{
  // Preferences in memory only: a render never touches the user's settings file.
  const auto sound = std::make_unique<Vantrix>(std::string_view());
  const std::vector<ScoreParamChange> automation = ApplySoundSettings(options, demo, *sound);
  // Planned before anything is written, so a song too long to render leaves no file at all.
  const std::optional<RenderPlan> plan =
      options.out ? std::optional(PlanRender(options, demo, automation)) : std::nullopt;
  Vst3Host host(*options.plugin, options.sampleRate, options.blockSize);
  host.LoadSound(*sound, options.stateIn || options.preset);
  if (options.savePreset || options.stateOut)
  {
    const auto saved = std::make_unique<Vantrix>(std::string_view());
    host.SaveSound(*saved);
    WriteSoundFiles(options, *saved, &out);
  }
  if (plan) Render(options, host, *plan, out);
}
} // namespace

void RunRenderCommand(const RenderOptions& options, const std::filesystem::path& executable,
                      std::ostream& out)
{
  if (options.help)
  {
    out << HelpText();
    return;
  }
  const std::optional<DemoSong> demo =
      options.demo ? std::optional<DemoSong>(FindDemoSong(executable)) : std::nullopt;
  const DemoSong* demoSong = demo ? &*demo : nullptr;
  if (options.plugin)
  {
    RenderThroughPlugin(options, demoSong, out);
    return;
  }

  OfflineHost host(options.sampleRate, options.blockSize);
  const std::vector<ScoreParamChange> automation =
      ApplySoundSettings(options, demoSong, host.Plug());
  const bool renders = options.out && !options.listParams;
  // As above: planned before any file is written.
  const std::optional<RenderPlan> plan =
      renders ? std::optional(PlanRender(options, demoSong, automation)) : std::nullopt;
  // The parameter listing stays the only output of --list-params.
  WriteSoundFiles(options, host.Plug(), options.listParams ? nullptr : &out);
  if (options.listParams)
  {
    WriteParamList(host.Plug(), out);
    return;
  }
  if (plan) Render(options, host, *plan, out);
}

// The factory bank as a musician meets it: every preset file of the built bundle loads back to
// exactly its text source and plays the audition phrase (a chord and a line, through the
// arpeggiator where it is on) at a usable level, and dies away once the notes end.

#include "platform/factory_bank_folder.h"
#include "platform/utf8_path.h"
#include "plugin/vantrix.h"
#include "preset/preset_source.h"
#include "render/offline_host.h"
#include "render/param_assignment.h"
#include "render/render_options.h"
#include "render/score.h"
#include "render/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kBankSources = VANTRIX_SOURCE_DIR "/resources/presets";
const std::filesystem::path kBundle = VANTRIX_VST3_BUNDLE;
const std::filesystem::path kBank = kBundle / "Contents" / "Resources" / "Presets";

// A musician's levels: a chord or a line peaks between these, in dB below full scale.
constexpr double kLowestPeakDb = -12.0;
constexpr double kHighestPeakDb = -1.0;
// A second after the last note, the sound has fallen this far below its peak.
constexpr double kTailSeconds = 1.0;
constexpr double kTailWindowSeconds = 0.25;
constexpr double kMinTailDropDb = 20.0;
// The lowest common rate renders the bank quickest; the voices run at four times the rate, so
// the levels come within a decibel or two of those at 44.1 or 48 kHz.
constexpr int kRate = 22050;
constexpr int kBlockSize = 256;

struct FactoryPreset
{
  std::string folder;
  std::string name;

  std::filesystem::path Source() const { return kBankSources / folder / (name + ".txt"); }
  std::filesystem::path File() const { return kBank / folder / (name + ".vxp"); }
};

/** Names the preset in test listings instead of its bytes. */
void PrintTo(const FactoryPreset& preset, std::ostream* out)
{
  *out << preset.folder << " / " << preset.name;
}

std::vector<FactoryPreset> BankSources()
{
  std::vector<FactoryPreset> presets;
  for (const auto& folder : std::filesystem::directory_iterator(kBankSources))
    if (folder.is_directory())
      for (const auto& file : std::filesystem::directory_iterator(folder.path()))
        if (file.path().extension() == ".txt")
          presets.push_back(
              {Utf8FromPath(folder.path().filename()), Utf8FromPath(file.path().stem())});
  std::sort(presets.begin(), presets.end(),
            [](const FactoryPreset& a, const FactoryPreset& b)
            { return a.folder + "/" + a.name < b.folder + "/" + b.name; });
  return presets;
}

/** "Arp & Seq" / "Acid Sequence" becomes ArpSeq_AcidSequence. */
std::string CaseName(const testing::TestParamInfo<FactoryPreset>& info)
{
  const auto letters = [](const std::string& text)
  {
    std::string kept;
    for (const char c : text)
      if (std::isalnum(static_cast<unsigned char>(c))) kept += c;
    return kept;
  };
  return letters(info.param.folder) + "_" + letters(info.param.name);
}

/** resources/presets/audition.notes, one vantrix-render note per line. */
Score AuditionPhrase()
{
  std::ifstream in(kBankSources / "audition.notes");
  EXPECT_TRUE(in) << "no audition.notes in " << kBankSources;
  std::vector<NoteSpec> notes;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') notes.push_back(ParseNoteSpec(line));
  Score score;
  score.AddNotes(notes);
  return score;
}

double Db(double level)
{
  return 20.0 * std::log10(std::max(level, 1e-20));
}

struct PhraseLevels
{
  bool finite = true;
  double peak = 0.0;
  double tailRms = 0.0; // over the last kTailWindowSeconds
};

PhraseLevels PlayPhrase(const FactoryPreset& preset)
{
  OfflineHost host(kRate, kBlockSize);
  LoadPresetFromFile(host.Plug(), preset.File());
  const Score phrase = AuditionPhrase();
  const long long frames = FrameAt(phrase.EndSeconds() + kTailSeconds, kRate);
  const long long tailStart = frames - FrameAt(kTailWindowSeconds, kRate);
  PhraseLevels levels;
  double tailSquares = 0.0;
  long long frame = 0;
  host.Render(phrase, frames,
              [&](const float* interleaved, int count)
              {
                for (int i = 0; i < 2 * count; ++i, frame += i % 2)
                {
                  const double x = interleaved[i];
                  levels.finite = levels.finite && std::isfinite(x);
                  levels.peak = std::max(levels.peak, std::abs(x));
                  if (frame >= tailStart) tailSquares += x * x;
                }
              });
  levels.tailRms = std::sqrt(tailSquares / (2.0 * static_cast<double>(frames - tailStart)));
  return levels;
}

class FactoryBank : public testing::TestWithParam<FactoryPreset>
{
};

TEST_P(FactoryBank, PresetFileLoadsBackToItsSource)
{
  const FactoryPreset& preset = GetParam();
  std::vector<std::string> source;
  for (const ParamAssignment& line : ReadParamsFile(preset.Source()))
    source.push_back(line.name + "=" + line.value);

  const auto plug = std::make_unique<Vantrix>("");
  ASSERT_EQ(plug->TryLoadPresetFile(Utf8FromPath(preset.File())), "");
  EXPECT_EQ(PresetSourceLines(*plug, CurrentSound(*plug)), source);
}

TEST_P(FactoryBank, PhrasePlaysWithinLevelsAndDiesAway)
{
  const PhraseLevels levels = PlayPhrase(GetParam());
  EXPECT_TRUE(levels.finite);
  EXPECT_GE(Db(levels.peak), kLowestPeakDb);
  EXPECT_LE(Db(levels.peak), kHighestPeakDb);
  EXPECT_GE(Db(levels.peak) - Db(levels.tailRms), kMinTailDropDb)
      << "still sounding " << kTailSeconds << " s after the last note";
}

INSTANTIATE_TEST_SUITE_P(Presets, FactoryBank, testing::ValuesIn(BankSources()), CaseName);

TEST(FactoryBankFolder, IsTheBundlesResourcesPresets)
{
  const std::filesystem::path module = kBundle / "Contents" / "x86_64-linux" / "Vantrix.so";
  EXPECT_EQ(PathFromUtf8(FactoryBankFolder(module)), kBank);
  // A program that links the instrument itself has no bundle around it.
  EXPECT_EQ(FactoryBankFolder(kBankSources / "Bass" / "program"), "");
  EXPECT_EQ(FactoryBankFolder(), "");
}
} // namespace

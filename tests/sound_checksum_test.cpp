// The instrument's sound, to the bit: the demo song and short renders of every waveform, filter
// type, unison mode, delay type and arpeggiator mode, each hashed and compared with the checksum
// stored in tests/golden/sound_checksums.tsv. Work on speed must leave every one of them as it
// is; the engine's arithmetic does not depend on the compiler or the system, so the checksums
// hold for every build.
//
// To accept a deliberate change of the sound, write the checksums anew:
//   cmake --build build/release --target update_sound_checksums
// (runs these tests with VANTRIX_UPDATE_GOLDEN=1, which rewrites the file).

#include "dsp/seed_source.h"
#include "render/render_command.h"
#include "render/render_options.h"
#include "render/wav_file.h"
#include "render_scratch_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

namespace
{
const std::string kChecksumFile = std::string(VANTRIX_GOLDEN_DIR) + "/sound_checksums.tsv";

/** A chord whose notes start and end apart, so attacks, overlaps and releases are all heard. */
const std::vector<std::string> kChord = {
    "--note",         "48:100:0:0.7", "--note",         "55:90:0.1:0.6", "--note",
    "64:70:0.25:0.5", "--note",       "71:110:0.3:0.3", "--seconds",     "1.2"};

struct SoundCase
{
  std::string name;
  std::vector<std::string> settings; // --set assignments
  std::vector<std::string> options = kChord;
  std::string automation = {}; // "@SECONDS NAME=VALUE" lines of a --params file
};

void PrintTo(const SoundCase& c, std::ostream* out)
{
  *out << c.name;
}

/** The case's name as a test name: letters and digits, everything else an underscore. */
std::string Identifier(std::string text)
{
  for (char& ch : text)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return text;
}

std::vector<SoundCase> Cases()
{
  std::vector<SoundCase> cases = {
      {"demo_song", {}, {"--demo"}},
      {"default_patch", {}},
  };
  SoundCase otherRate{"default_patch_44100_block_37", {}};
  otherRate.options.insert(otherRate.options.end(), {"--rate", "44100", "--block", "37"});
  cases.push_back(otherRate);
  const char* waveforms[] = {"Triangle", "Saw", "Pulse", "Sync Pulse", "Sync Saw", "Saw to Pulse"};
  for (const char* quality : {"Medium", "High"})
    for (const char* waveform : waveforms)
      cases.push_back({std::string("osc_") + waveform + "_" + quality,
                       {std::string("Osc1 Type=") + waveform, std::string("Osc2 Type=") + waveform,
                        std::string("Quality=") + quality, "Osc2 Volume=0.6", "Osc2 Freq=7",
                        "Osc1 Param=0.3", "Osc1 Param Mod Source=LFO1", "Osc1 Param Mod=0.4",
                        "Osc2 Param Mod Source=LFO2", "Osc2 Param Mod=-0.3", "LFO1 Freq=3"}});
  for (const char* sub : {"Triangle", "Saw", "Square"})
    cases.push_back({std::string("sub_") + sub,
                     {std::string("Sub Type=") + sub, "Sub Volume=1", "Osc1 Volume=0.3",
                      "Sub Octave=-1 Octave"}});
  cases.push_back(
      {"noise_and_ring",
       {"Noise Volume=0.5", "Ring Modulation Volume=1", "Osc2 Type=Pulse", "Osc2 Freq=5"}});
  const char* lfos[] = {"Sine",  "Triangle",         "Saw",    "Saw (Unipolar)",
                        "Pulse", "Pulse (Unipolar)", "Random", "Noise"};
  for (int k = 0; k < 8; ++k)
    cases.push_back(
        {std::string("lfo1_") + lfos[k] + "_lfo2_" + lfos[7 - k],
         {std::string("LFO1 Type=") + lfos[k], std::string("LFO2 Type=") + lfos[7 - k],
          "LFO1 Freq=6", "LFO2 Freq=9", "Osc1 Freq Mod Source=LFO1", "Osc1 Freq Mod=0.2",
          "Filter Mod Source=LFO2", "Filter Mod=0.5", "Filter Cutoff=0.5", "LFO1 Delay=200"}});
  const std::vector<std::string> resonant = {"Filter Cutoff=0.45", "Filter Resonance=0.8",
                                             "Filter Envelope=0.7", "Osc2 Volume=0.5"};
  for (const char* filter : {"FILTER LP1", "FILTER LP2", "FILTER BP"})
  {
    SoundCase c{std::string("filter_") + filter, resonant};
    c.settings.push_back(std::string("Filter Type=") + filter);
    cases.push_back(c);
  }
  SoundCase driven{"filter_LP2_driven", resonant};
  driven.settings.insert(driven.settings.end(),
                         {"Filter Type=FILTER LP2", "Filter Drive Active=ON", "Filter Drive=0.6"});
  cases.push_back(driven);
  // Stereo lanes of the drive path, with voices starting and ending apart.
  SoundCase drivenUnison{"filter_LP2_driven_unison", driven.settings};
  drivenUnison.settings.insert(drivenUnison.settings.end(),
                               {"Unison Voices=4 Voices", "Unison Stereo=0.7"});
  cases.push_back(drivenUnison);
  const char* unison[] = {"2 Voices",
                          "4 Voices",
                          "6 Voices",
                          "4 Voice Emulation (Low CPU)",
                          "8 Voice Emulation (Low CPU)",
                          "6 Voices * 8 Voice Emulation"};
  for (const char* quality : {"Medium", "High"})
    for (const char* voices : unison)
      cases.push_back(
          {std::string("unison_") + voices + "_" + quality,
           {std::string("Unison Voices=") + voices, std::string("Quality=") + quality,
            "Unison Detune=0.4", "Unison Stereo=0.7", "Osc2 Volume=0.4", "Osc2 Type=Sync Pulse",
            "Sub Volume=0.5", "Noise Volume=0.2", "Ring Modulation Volume=0.3"}});
  for (const char* delay :
       {"DELAY", "PING PONG", "DIFF DELAY", "TAPE DELAY", "PHASE DELAY 1", "PHASE DELAY 2"})
    cases.push_back({std::string("delay_") + delay,
                     {std::string("Delay Type=") + delay, "FX Mix=60", "FX Tempo Sync=OFF",
                      "FX Time=150", "FX Param 1=0.5", "FX Param 3=0.6"}});
  for (const char* mode : {"Up", "Down", "Up Down", "Sequencer Play (Poly)", "Sequencer Play (Seq)",
                           "Sequencer Record"})
    cases.push_back({std::string("arp_") + mode,
                     {std::string("ARP Mode=") + mode, "ARP Tempo Synced=1/32", "ARP Range=3"}});
  // Every voice ends and the mix stays silent for a while before the next note.
  const std::vector<std::string> gap = {"--note",         "48:100:0:0.2", "--note",
                                        "60:100:0.7:0.3", "--seconds",    "1.2"};
  cases.push_back({"silence_between_notes", {}, gap});
  cases.push_back({"silence_between_notes_unison", {"Unison Voices=2 Voices"}, gap});
  for (const char* lfo : {"Sine", "Triangle"})
    cases.push_back({std::string("silence_between_notes_lfo2_") + lfo,
                     {std::string("LFO2 Type=") + lfo, "LFO2 Freq=7", "Filter Mod Source=LFO2",
                      "Filter Mod=0.6", "Filter Cutoff=0.5"},
                     gap});
  // LFO1 runs unheard until a selection starts reading it halfway.
  cases.push_back({"lfo1_heard_from_halfway",
                   {"LFO1 Freq=5", "Osc1 Freq Mod=0.3", "Filter Mod=0.4", "Filter Cutoff=0.5"},
                   kChord,
                   "@0.45 Osc1 Freq Mod Source=LFO1\n@0.6 Filter Mod Source=LFO1 + LFO2\n"});
  // Waveforms, levels and the filter type change under sounding notes whose pitch glides with
  // the filter envelope.
  cases.push_back({"switched_while_sounding",
                   {"Osc2 Volume=1", "Osc2 Type=Sync Pulse", "Osc2 Freq Mod Source=Filter Envelope",
                    "Osc2 Freq Mod=0.5", "Filter Resonance=0.4"},
                   kChord,
                   "@0.18 Osc1 Type=Pulse\n@0.28 Osc2 Type=Saw\n@0.38 Osc1 Param=0.8\n"
                   "@0.4 Filter Type=FILTER BP\n@0.5 Osc2 Type=Sync Saw\n@0.6 Osc1 Volume=0\n"
                   "@0.65 Osc1 Volume=1\n@0.8 Filter Type=FILTER LP2\n"});
  cases.push_back({"mono_glide_drift",
                   {"Polyphony=1", "Glide=120", "Glide Mode=On", "Drift=60",
                    "Osc Restart=Restart phase on note", "High Pass Filter Active=ON",
                    "High Pass Filter=300", "A440=ON"}});
  for (SoundCase& c : cases)
    c.name = Identifier(c.name);
  return cases;
}

/** FNV-1a over the bit patterns of every sample. */
uint64_t Checksum(const std::vector<float>& samples)
{
  uint64_t hash = 0xcbf29ce484222325ull;
  for (float sample : samples)
  {
    uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
      hash = (hash ^ ((bits >> shift) & 0xFF)) * 0x100000001b3ull;
  }
  return hash;
}

std::vector<float> ReadSamples(const std::filesystem::path& wav)
{
  return ReadWavFile(wav).samples;
}

/** Renders the case with the offline renderer's own command into a scratch file. */
std::vector<float> Render(const SoundCase& c)
{
  const std::filesystem::path wav = ScratchDir() / "sound.wav";
  std::vector<std::string> args = c.options;
  for (const std::string& setting : c.settings)
    args.insert(args.end(), {"--set", setting});
  if (!c.automation.empty())
  {
    WriteText(wav.parent_path() / "automation.params", c.automation);
    args.insert(args.end(), {"--params", (wav.parent_path() / "automation.params").string()});
  }
  args.insert(args.end(), {"--out", wav.string()});
  const std::vector<std::string_view> views(args.begin(), args.end());
  // Voices seed their noise and drift from rand(): start each render from the sequence a fresh
  // process has, whatever rendered before in this one.
  std::srand(1);
  RestartRandomSeeds();
  std::ostringstream report;
  RunRenderCommand(ParseRenderOptions(views), VANTRIX_RENDER_EXE, report);
  return ReadSamples(wav);
}

std::map<std::string, std::string> ReadChecksums()
{
  std::map<std::string, std::string> sums;
  std::ifstream in(kChecksumFile);
  std::string line;
  while (std::getline(in, line))
  {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) sums[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return sums;
}

void WriteChecksums(const std::map<std::string, std::string>& sums)
{
  std::ofstream out(kChecksumFile, std::ios::binary);
  for (const auto& [name, sum] : sums)
    out << name << '\t' << sum << '\n';
}

std::string Hex(uint64_t value)
{
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

bool Updating()
{
  const char* flag = std::getenv("VANTRIX_UPDATE_GOLDEN");
  return flag && std::string(flag) == "1";
}

class SoundChecksum : public testing::TestWithParam<SoundCase>
{
};

TEST_P(SoundChecksum, MatchesTheStoredRender)
{
  const std::vector<float> samples = Render(GetParam());
  ASSERT_FALSE(samples.empty());
  const std::string sum = Hex(Checksum(samples));
  std::map<std::string, std::string> stored = ReadChecksums();
  if (Updating())
  {
    stored[GetParam().name] = sum;
    WriteChecksums(stored);
    return;
  }
  ASSERT_TRUE(stored.count(GetParam().name))
      << GetParam().name << " has no checksum; see the top of this file";
  EXPECT_EQ(sum, stored[GetParam().name]) << GetParam().name << " sounds different";
}

INSTANTIATE_TEST_SUITE_P(Renders, SoundChecksum, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SoundCase>& info)
                         { return info.param.name; });
} // namespace

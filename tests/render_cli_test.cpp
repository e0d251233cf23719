// The vantrix-render executable end to end: exit statuses, messages, and the files it leaves.

#include "render/render_error.h"
#include "render/wav_file.h"

#include "render_midi_bytes.h"
#include "render_scratch_dir.h"
#include "support/program_run.h"

#include "graphics/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
using RunResult = ProgramResult;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/** A note-on at tick 0 and its note-off one longest delta later: 16 days at 120 bpm. */
MidiBytes FarFutureSong()
{
  MidiBytes events = {0x00, 0x90, 60, 100};
  events.insert(events.end(), kLongestDelta.begin(), kLongestDelta.end());
  events.insert(events.end(), {0x80, 60, 0});
  events.insert(events.end(), kEndOfTrack.begin(), kEndOfTrack.end());
  return Concat({Header(0, 1, 96), Track(events)});
}

/** At one tick per quarter note of 16.8 s, a note-off, thousands of longest deltas (between
    empty text events) and then a note-on: far more frames away than 64 bits count at 768 kHz. */
MidiBytes OverflowingSong()
{
  MidiBytes events = {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 60, 0};
  for (int i = 0; i < 3000; ++i)
  {
    events.insert(events.end(), kLongestDelta.begin(), kLongestDelta.end());
    events.insert(events.end(), {0xFF, 0x01, 0x00});
  }
  events.insert(events.end(), kLongestDelta.begin(), kLongestDelta.end());
  events.insert(events.end(), {0x90, 60, 100});
  events.insert(events.end(), kEndOfTrack.begin(), kEndOfTrack.end());
  return Concat({Header(0, 1, 1), Track(events)});
}

class RenderCli : public testing::Test
{
protected:
  void SetUp() override
  {
    mInputs = ScratchDir();
    mLogs = mInputs / "logs";
    mOutputs = mInputs / "out";
    std::filesystem::create_directories(mLogs);
    std::filesystem::create_directories(mOutputs);
  }

  RunResult Run(const std::vector<std::string>& args)
  {
    return RunProgram(VANTRIX_RENDER_EXE, args, mLogs);
  }
  std::string Out(const char* name) const { return (mOutputs / name).string(); }

  std::filesystem::path mInputs, mLogs, mOutputs;
};

TEST_F(RenderCli, FailuresExitWithTheirStatusAndLeaveNoFile)
{
  WriteBytes(mInputs / "broken.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 2, 0, 1, 0, 96});
  WriteBytes(mInputs / "far.mid", FarFutureSong());
  WriteBytes(mInputs / "overflow.mid", OverflowingSong());
  const std::string broken = (mInputs / "broken.mid").string();
  const std::string absent = (mInputs / "absent.mid").string();
  const std::string far = (mInputs / "far.mid").string();
  const std::string overflow = (mInputs / "overflow.mid").string();
  const struct
  {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--bogus", "--out", Out("a.wav")}, 2, "vantrix-render: unknown option \"--bogus\""},
      {{"--note", "60", "--rate"}, 2, "vantrix-render: --rate: missing value"},
      {{"--note", "60", "--set", "Nope=1", "--out", Out("a.wav")}, 2, "unknown parameter \"Nope\""},
      {{"--note", "60", "--set", "Volume=loud", "--out", Out("a.wav")}, 2, "unparsable value"},
      {{"--out", Out("a.wav")}, 2, "no input"},
      {{"--note", "60"}, 2, "missing --out"},
      {{"--midi", absent, "--out", Out("a.wav")},
       1,
       "vantrix-render: " + absent + ": no such file"},
      {{"--midi", broken, "--out", Out("a.wav")}, 1, "vantrix-render: " + broken + ": format 2"},
      {{"--midi", far, "--out", Out("a.wav")}, 1, "vantrix-render: " + far + ": lasts 1398101 s"},
      {{"--midi", overflow, "--rate", "768000", "--save-preset", Out("a.vxp"), "--out",
        Out("a.wav")},
       1,
       "vantrix-render: " + overflow + ": lasts "},
      {{"--note", "60:100:3000:700", "--out", Out("a.wav")}, 2, "--note: the notes last 3700 s"},
      {{"--note", "60", "--params", absent, "--out", Out("a.wav")}, 1, absent},
      {{"--note", "60", "--seconds", "0.1", "--out", Out("no/such/dir.wav")},
       1,
       Out("no/such/dir.wav") + ": cannot create file"},
      {{"--preset", absent, "--list-params"}, 1, absent + ": cannot read the file"},
      {{"--preset", broken, "--list-params"}, 1, broken + ": too short for a preset file"},
      {{"--state-in", broken, "--list-params"}, 1, broken + ": not a complete state chunk"},
      {{"--state-in", absent, "--list-params"}, 1, absent + ": cannot read the file"},
      {{"--save-preset", Out("no/such/a.vxp")}, 1, Out("no/such/a.vxp") + ": cannot write"},
      {{"--state-out", Out("no/such/a.bin")}, 1, Out("no/such/a.bin") + ": cannot write"},
      {{"--preset"}, 2, "vantrix-render: --preset: missing value"},
      {{"--editor-png", Out("no/such/e.png")}, 1, Out("no/such/e.png") + ": cannot write"},
      {{"--editor-png", Out("e.png"), "--scale", "3"}, 2, "--scale: bad number \"3\""},
      {{"--editor-png", Out("e.png"), "--content-scale", "0"}, 2, "--content-scale: bad number"},
      {{"--scale", "1.5", "--note", "60", "--out", Out("a.wav")}, 2, "give --editor-png"},
      {{"--plugin", absent, "--editor-png", Out("e.png")}, 2, "drop --plugin"},
      {{"--plugin", absent, "--background-png", Out("b.png")}, 2, "--background-png draws"},
      {{"--background-png", Out("no/such/b.png")}, 1, Out("no/such/b.png") + ": cannot write"},
      {{"--editor-png", Out("e.png"), "--press-keys", "60,85"}, 2, "--press-keys: bad key \"85\""},
      {{"--editor-png", Out("e.png"), "--press-keys", "60,"}, 2, "--press-keys: bad key \"\""},
      {{"--press-keys", "60", "--note", "60", "--out", Out("a.wav")}, 2, "give --editor-png"},
      {{"--browse", mOutputs.string(), "--save-preset", Out("a.vxp")}, 2, "give --editor-png"},
      {{"--editor-png", Out("e.png"), "--browse", Out("none")}, 1, Out("none") + ": not a folder"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.message);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err; // one line
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_TRUE(DirEntries(mOutputs).empty());
  }
}

struct WavShape
{
  int channels = 0;
  int rate = 0;
  long long frames = 0;
  bool isFloat32 = false;
  float peak = 0.0f;
};

/** What a file of 32-bit float samples holds; all zero for anything else. */
WavShape ReadShape(const std::string& path)
{
  try
  {
    const WavAudio wav = ReadWavFile(path);
    float peak = 0.0f;
    for (float sample : wav.samples)
      peak = std::max(peak, std::fabs(sample));
    return {wav.channels, wav.sampleRate, wav.Frames(), true, peak};
  }
  catch (const FileError&)
  {
    return {};
  }
}

TEST_F(RenderCli, NoteRenderWritesStereoFloatWavOfTheRequestedLength)
{
  const struct
  {
    std::vector<std::string> args;
    int rate;
    long long frames;
    const char* seconds;
  } cases[] = {
      {{"--note", "C4:100:0:0.5", "--seconds", "1", "--rate", "44100"}, 44100, 44100, "1.00 s"},
      // Default length: the last note off (0.25 + 0.5 s) plus the tail.
      {{"--note", "60", "--note", "E4:80:0.25:0.5", "--tail", "0.5", "--block", "100"},
       48000,
       72000,
       "1.50 s"},
  };
  for (const auto& c : cases)
  {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", Out("note.wav")});
    const RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(r.out.rfind("wrote " + Out("note.wav") + ": " + c.seconds + ", " +
                              std::to_string(c.rate) + " Hz, stereo 32-bit float, peak ",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find(" dBFS\n"), std::string::npos) << r.out;
    const WavShape wav = ReadShape(Out("note.wav"));
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, c.rate);
    EXPECT_EQ(wav.frames, c.frames);
    EXPECT_TRUE(wav.isFloat32);
    EXPECT_EQ(DirEntries(mOutputs), std::vector<std::string>{"note.wav"}); // no temporary left
  }
}

TEST_F(RenderCli, ALengthWithoutNotesRendersTheSoundAlone)
{
  // The reference tone (0.25, -12 dBFS) needs no note; neither do effect tails or the sequencer.
  const RunResult r = Run({"--set", "A440=ON", "--seconds", "2", "--out", Out("tone.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("wrote " + Out("tone.wav") + ": 2.00 s, 48000 Hz", 0), 0u) << r.out;
  const WavShape wav = ReadShape(Out("tone.wav"));
  EXPECT_EQ(wav.frames, 96000);
  EXPECT_NEAR(wav.peak, 0.25f, 0.005f);
}

TEST_F(RenderCli, EventsBeyondTheRenderAreNeverPlayed)
{
  // Their times in frames would overflow 64 bits; a render of the first half second is silent.
  WriteBytes(mInputs / "overflow.mid", OverflowingSong());
  const RunResult r = Run({"--midi", (mInputs / "overflow.mid").string(), "--rate", "768000",
                           "--seconds", "0.5", "--out", Out("start.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(": 0.50 s, 768000 Hz, stereo 32-bit float, peak -inf dBFS"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(ReadShape(Out("start.wav")).frames, 384000);
}

/** The current-value column of the --list-params line of parameter index. */
std::string CurrentValueText(const std::string& listing, int index)
{
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(std::to_string(index) + "\t", 0) == 0)
    {
      std::size_t start = 0;
      for (int column = 0; column < 9; ++column)
        start = line.find('\t', start) + 1;
      return line.substr(start, line.find('\t', start) - start);
    }
  return "(no line)";
}

TEST_F(RenderCli, DemoSongIsFoundAndItsSettingsApplyBeforeSet)
{
  const RunResult r = Run({"--demo", "--seconds", "0.5", "--out", Out("demo.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadShape(Out("demo.wav")).frames, 24000);

  const RunResult list = Run({"--demo", "--list-params", "--set", "Volume=0.5"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 94);
  EXPECT_EQ(CurrentValueText(list.out, 63), "22");  // "FX Mix" from demo.params
  EXPECT_EQ(CurrentValueText(list.out, 33), "0.5"); // "Volume": --set wins over demo.params
}
TEST_F(RenderCli, TheEditorIsDrawnAtEveryZoomTimesTheContentScaleAfterTheSettings)
{
  struct Case
  {
    const char* scale;
    const char* contentScale;
    int width, height;
  };
  for (const Case& c :
       {Case{"0.7", "1", 756, 455}, Case{"1", "1", 1080, 650}, Case{"1.5", "1", 1620, 975},
        Case{"2", "1", 2160, 1300}, Case{"1", "1.25", 1350, 813}, Case{"0.7", "2", 1512, 910}})
  {
    const std::string png = Out("editor.png");
    const RunResult r =
        Run({"--editor-png", png, "--scale", c.scale, "--content-scale", c.contentScale});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote " + png + ": editor, " + std::to_string(c.width) + " x " +
                         std::to_string(c.height) + " pixels\n");
    const std::optional<Image> image = Image::FromPng(ReadBytes(png));
    ASSERT_TRUE(image) << c.scale << " x " << c.contentScale;
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), c.height);
    EXPECT_TRUE(image->IsOpaque());
  }

  // The background picture alone, drawn from the layout at the scale of its stored versions.
  const std::string background = Out("background.png");
  const RunResult drawn = Run({"--background-png", background, "--scale", "2"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out, "wrote " + background + ": background, 2160 x 1300 pixels\n");
  const std::optional<Image> image = Image::FromPng(ReadBytes(background));
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->IsOpaque());

  // Settings reach the picture: another oscillator type shows another frame.
  ASSERT_EQ(Run({"--editor-png", Out("saw.png")}).status, 0);
  ASSERT_EQ(Run({"--set", "Osc1 Type=Pulse", "--editor-png", Out("pulse.png")}).status, 0);
  EXPECT_NE(ReadBytes(Out("saw.png")), ReadBytes(Out("pulse.png")));

  // Pressed keys light up on the on-screen keyboard: C4 (a white key from x 620) and C#4.
  ASSERT_EQ(Run({"--editor-png", Out("keys.png"), "--press-keys", "C4,61"}).status, 0);
  const std::optional<Image> plain = Image::FromPng(ReadBytes(Out("saw.png")));
  const std::optional<Image> pressed = Image::FromPng(ReadBytes(Out("keys.png")));
  ASSERT_TRUE(plain && pressed);
  const auto brightness = [](const Image& image, int x, int y)
  { return int(image.Pixels().At(x, y) & 0xFF); };
  for (const auto& [x, y] : {std::pair{635, 640}, std::pair{650, 520}})
    EXPECT_GT(brightness(*pressed, x, y), brightness(*plain, x, y)) << x << "," << y;
  EXPECT_EQ(brightness(*pressed, 675, 640), brightness(*plain, 675, 640)) << "D4 is not pressed";
  // The browser open on a folder of presets, its first one loaded: the Pulse preset sorts first.
  std::filesystem::create_directories(mOutputs / "bank" / "Leads");
  ASSERT_EQ(
      Run({"--set", "Osc1 Type=Pulse", "--save-preset", Out("bank/Leads/a pulse.vxp")}).status, 0);
  ASSERT_EQ(Run({"--save-preset", Out("bank/Leads/B saw.vxp")}).status, 0);
  const RunResult browsed = Run({"--editor-png", Out("browse.png"), "--browse", Out("bank")});
  ASSERT_EQ(browsed.status, 0) << browsed.err;
  const std::vector<uint8_t> browse = ReadBytes(Out("browse.png"));
  EXPECT_NE(browse, ReadBytes(Out("pulse.png"))) << "the browser covers part of the editor";
  ASSERT_EQ(
      Run({"--set", "Osc1 Type=Pulse", "--editor-png", Out("again.png"), "--browse", Out("bank")})
          .status,
      0);
  EXPECT_EQ(ReadBytes(Out("again.png")), browse) << "the first preset's sound is shown";
}

TEST_F(RenderCli, PresetsAndStatesCarryTheSoundBetweenRuns)
{
  const RunResult save = Run({"--set", "Volume=0.5", "--set", "A440=ON", "--set", "Osc1 Type=Pulse",
                              "--save-preset", Out("a.vxp"), "--state-out", Out("a.state")});
  ASSERT_EQ(save.status, 0) << save.err;
  EXPECT_EQ(save.out, "wrote " + Out("a.vxp") + ": preset file, 4856 bytes\n" + "wrote " +
                          Out("a.state") + ": state chunk, " +
                          std::to_string(4854 + Out("a.vxp").size()) + " bytes\n");
  EXPECT_EQ(DirEntries(mOutputs), (std::vector<std::string>{"a.state", "a.vxp"}));

  const struct
  {
    std::vector<std::string> args;
    const char* a440;
    const char* volume;
  } cases[] = {
      // A preset load switches the reference tone off; a state keeps it.
      {{"--preset", Out("a.vxp")}, "OFF", "0.5"},
      {{"--state-in", Out("a.state")}, "ON", "0.5"},
      // --params and --set come after the preset.
      {{"--preset", Out("a.vxp"), "--set", "Volume=0.3"}, "OFF", "0.3"},
  };
  for (const auto& c : cases)
  {
    std::vector<std::string> args = c.args;
    args.push_back("--list-params");
    const RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(CurrentValueText(r.out, 64), c.a440);
    EXPECT_EQ(CurrentValueText(r.out, 33), c.volume);
    EXPECT_EQ(CurrentValueText(r.out, 0), "Pulse");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 94); // the listing only
  }

  // A render from a preset, which is saved again on the way.
  const RunResult render = Run({"--preset", Out("a.vxp"), "--note", "60", "--seconds", "0.2",
                                "--save-preset", Out("b.vxp"), "--out", Out("b.wav")});
  ASSERT_EQ(render.status, 0) << render.err;
  EXPECT_EQ(ReadShape(Out("b.wav")).frames, 9600);
  EXPECT_EQ(std::filesystem::file_size(Out("b.vxp")), 4856u);
}
} // namespace

// Preset sources: the text a preset is written in reads to the sound it names and is written back
// line for line, and a wrong line is refused with its file and line.

#include "plugin/vantrix.h"
#include "preset/preset_source.h"
#include "render/render_error.h"
#include "render_scratch_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class PresetSource : public testing::Test
{
protected:
  PresetSound Read(const std::string& text)
  {
    const std::filesystem::path path = ScratchDir() / "preset.txt";
    WriteText(path, text);
    return ReadPresetSource(*mPlug, path);
  }

  std::unique_ptr<Vantrix> mPlug = std::make_unique<Vantrix>("");
};

TEST_F(PresetSource, EmptySourceIsANewInstancesSound)
{
  const PresetSound sound = Read("# nothing changed\n");
  EXPECT_EQ(sound.values, CurrentSound(*mPlug).values);
  EXPECT_EQ(StepsText(sound.steps), "");
  EXPECT_TRUE(PresetSourceLines(*mPlug, sound).empty());
}

TEST_F(PresetSource, LinesComeBackInParameterOrderWithCanonicalValues)
{
  // Out of order, a list text without its trailing spaces, a number with a redundant digit.
  const PresetSound sound =
      Read("Polyphony=1\nFilter Cutoff=0.350\nOsc1 Type=Pulse\nSequence=C3  D#3 - 70\n");
  EXPECT_EQ(sound.values[kOsc1Type], 2.0);
  EXPECT_EQ(sound.values[kFilterCutoff], 0.35);
  EXPECT_EQ(sound.values[kPolyphony], 0.0);
  const std::vector<std::string> expected = {"Osc1 Type=Pulse", "Filter Cutoff=0.35", "Polyphony=1",
                                             "Sequence=C3 D#3 - A#4"};
  EXPECT_EQ(PresetSourceLines(*mPlug, sound), expected);
}

TEST_F(PresetSource, WrongLinesAreRefusedWithTheirLine)
{
  const struct
  {
    const char* text;
    const char* problem;
  } cases[] = {
      {"Osc1 Type=Saw\nOsc9 Type=Saw\n", "preset.txt:2: unknown parameter"},
      {"Osc1 Type=Sine\n", "preset.txt:1: unparsable value"},
      {"Filter Cutoff=0.5\n20=0.4\n", "preset.txt:2: \"20\" is named a second time"},
      {"Sequence=C3\nSequence=D3\n", "preset.txt:2: \"Sequence\" is named a second time"},
      {"@1 Filter Cutoff=0.5\n", "preset.txt:1: a preset holds no automation points"},
      {"Sequence=C3 H3\n", "preset.txt:1: bad sequence"},
  };
  for (const auto& c : cases)
  {
    try
    {
      Read(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    }
    catch (const UsageError& e)
    {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

TEST(PresetSequence, StepsReadAsNotesNumbersAndGaps)
{
  const std::optional<StoredSteps> steps = StepsFromText(" C-1 G9 Bb2 -  -5 ");
  ASSERT_TRUE(steps);
  EXPECT_EQ((*steps)[0], 0);
  EXPECT_EQ((*steps)[1], 127);
  EXPECT_EQ((*steps)[2], 46);
  EXPECT_EQ((*steps)[3], -1);
  EXPECT_EQ((*steps)[4], -5);
  EXPECT_EQ((*steps)[5], -1);
  // A step outside the MIDI range keeps its number; empty steps before a note are kept.
  EXPECT_EQ(StepsText(*steps), "C-1 G9 A#2 - -5");

  EXPECT_FALSE(StepsFromText("C3 X3"));
  EXPECT_FALSE(StepsFromText("40000"));
  std::string tooMany;
  for (int i = 0; i <= VX_Arpeggiator::kNumStoredSteps; ++i)
    tooMany += "C3 ";
  EXPECT_FALSE(StepsFromText(tooMany));
}
} // namespace

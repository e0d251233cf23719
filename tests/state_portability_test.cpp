// State chunks and preset files move between the Linux and the Windows module: both write the
// same bytes for the same sound and read each other's files bit for bit, and a host's value
// becomes the same real value on both. The files in tests/golden/portable/ are where the two
// meet: each system's test run checks that it writes exactly them and reads them back exactly.
// VANTRIX_UPDATE_GOLDEN=1 writes them afresh instead (deliberately, after a change of the formats).

#include "platform/file_io.h"
#include "platform/utf8_path.h"

#include "render_scratch_dir.h"
#include "state_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
constexpr unsigned kSoundSeed = 2024;
// The preset path a song remembers, as UTF-8: Latin, CJK and a character that UTF-16 holds as
// a surrogate pair.
const std::string kPresetPath = "Presets/B\xC3\xA4sse/Tiefe Saite \xE6\x97\xA5\xE6\x9C\xAC "
                                "\xF0\x9F\x8E\xB9.vxp";
const std::string kPresetFileName = "Gl\xC3\xB6"
                                    "ckchen \xE2\x98\x83.vxp";

std::filesystem::path GoldenFile(const char* name)
{
  return std::filesystem::path(VANTRIX_GOLDEN_DIR) / "portable" / name;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WritingGolden()
{
  const char* flag = std::getenv("VANTRIX_UPDATE_GOLDEN");
  return flag && std::string(flag) == "1";
}

/** Checks that written are the golden file's bytes, or writes them when asked to. */
void ExpectGolden(const char* name, const std::vector<uint8_t>& written)
{
  if (WritingGolden())
  {
    std::filesystem::create_directories(GoldenFile(name).parent_path());
    WriteBytes(GoldenFile(name), written);
    return;
  }
  const std::vector<uint8_t> golden = ReadAll(GoldenFile(name));
  ASSERT_FALSE(golden.empty()) << "missing " << Utf8FromPath(GoldenFile(name));
  EXPECT_TRUE(written == golden) << name << ": the bytes differ from the golden file";
}

/** The sound both systems store: every value and step set, and the remembered preset path. */
std::unique_ptr<Vantrix> PortableSound()
{
  auto plug = MakePlug();
  SetRandomSound(*plug, kSoundSeed);
  // A load that finds no file still makes the path the current one.
  plug->LoadPresetFile(kPresetPath);
  return plug;
}
} // namespace

TEST(StatePortability, ChunkIsTheSameOnEverySystemAndReadsBackExactly)
{
  const auto source = PortableSound();
  ASSERT_EQ(source->CurrentPresetPath(), kPresetPath);
  IByteChunk chunk;
  ASSERT_TRUE(source->WriteState(chunk));
  ExpectGolden("state.bin", BytesOf(chunk));

  const std::vector<uint8_t> golden = ReadAll(GoldenFile("state.bin"));
  auto loaded = MakePlug();
  IByteChunk goldenChunk = ChunkOf(golden);
  EXPECT_EQ(loaded->ReadState(goldenChunk, 0), static_cast<int>(golden.size()));
  loaded->AfterStateRestore();
  EXPECT_EQ(DifferingBits(ValuesOf(*loaded), ValuesOf(*source)), std::vector<int>{});
  EXPECT_EQ(StepsOf(*loaded), StepsOf(*source));
  EXPECT_EQ(loaded->CurrentPresetPath(), kPresetPath);
}

TEST(StatePortability, PresetFileIsTheSameOnEverySystemAndReadsBackExactly)
{
  const auto source = PortableSound();
  const std::string folder = Utf8FromPath(ScratchDir());
  const std::string path = JoinPath(folder, kPresetFileName);
  source->SavePresetFile(path);
  std::error_code error;
  const std::vector<FolderEntry> entries = ListFolder(folder, error);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, kPresetFileName) << "the name reaches the file system unchanged";
  ExpectGolden("preset.vxp", ReadAll(PathFromUtf8(path)));

  // The golden file under a non-ASCII name, as a user's preset folder holds it.
  WriteBytes(PathFromUtf8(path), ReadAll(GoldenFile("preset.vxp")));
  auto loaded = MakePlug();
  loaded->LoadPresetFile(path);
  // Everything but the reference tone, which a preset load always switches off.
  StoredValues expected = ValuesOf(*source);
  expected[kA440] = 0.0;
  EXPECT_EQ(DifferingBits(ValuesOf(*loaded), expected), std::vector<int>{});
  EXPECT_EQ(StepsOf(*loaded), StepsOf(*source));
  EXPECT_EQ(loaded->CurrentPresetPath(), path);
}

TEST(StatePortability, HostValuesBecomeTheSameRealValuesOnEverySystem)
{
  // Per parameter, a digest (FNV-1a) of the real value of 4097 normalised values and of the
  // normalised value back from each: the curves' pow, exp and log must agree to the bit.
  const auto plug = MakePlug();
  std::string digests;
  for (int i = 0; i < kNumParams; ++i)
  {
    const IParam& param = *plug->GetParam(i);
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&](double value)
    {
      uint64_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      for (int byte = 0; byte < 8; ++byte)
        hash = (hash ^ ((bits >> (8 * byte)) & 0xFF)) * 1099511628211ull;
    };
    for (int k = 0; k <= 4096; ++k)
    {
      const double real = param.RealFromNormalised(k / 4096.0);
      add(real);
      add(param.NormalisedFromReal(real));
    }
    char line[64];
    std::snprintf(line, sizeof line, "%d %016llx\n", i, static_cast<unsigned long long>(hash));
    digests += line;
  }
  ExpectGolden("conversions.txt", std::vector<uint8_t>(digests.begin(), digests.end()));
}

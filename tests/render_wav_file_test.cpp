// The WAV writer: complete files appear under their name only when committed.

#include "render/render_error.h"
#include "render/wav_file.h"

#include "render_scratch_dir.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
const std::vector<float> kSamples = {0.0f, 0.5f, -0.25f, 1.0f, 0.125f, -1.0f}; // 3 stereo frames

TEST(WavFileWriter, CommittedFileIsStereoFloatWithTheSamples)
{
  const std::filesystem::path dir = ScratchDir();
  const std::filesystem::path path = dir / "out.wav";
  {
    WavFileWriter writer(path, 44100, 2);
    writer.Write(kSamples.data(), 2);
    EXPECT_FALSE(std::filesystem::exists(path)); // still in the temporary file
    writer.Write(kSamples.data() + 4, 1);
    writer.Commit();
  }
  EXPECT_EQ(DirEntries(dir), std::vector<std::string>{"out.wav"});

  const WavAudio wav = ReadWavFile(path);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.sampleRate, 44100);
  EXPECT_EQ(wav.samples, kSamples);
  // The header as the format lays it out: IEEE float (3), 32 bits, and the frame count.
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(bytes.size(), 58u + kSamples.size() * 4);
  EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 42), "fact");
  EXPECT_EQ(bytes[20], 3);
  EXPECT_EQ(bytes[34], 32);
  EXPECT_EQ(bytes[46], 3); // frames
}

/** A WAV file's bytes: RIFF header, then the chunks as given. */
std::vector<uint8_t>
RiffFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks)
{
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const auto& [tag, content] : chunks)
  {
    body.insert(body.end(), tag.begin(), tag.end());
    const auto size = static_cast<uint32_t>(content.size());
    for (int i = 0; i < 4; ++i)
      body.push_back(static_cast<uint8_t>(size >> (8 * i)));
    body.insert(body.end(), content.begin(), content.end());
    if (content.size() % 2) body.push_back(0);
  }
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  for (int i = 0; i < 4; ++i)
    file.push_back(static_cast<uint8_t>(body.size() >> (8 * i)));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

/** A format chunk: format code, channels, 48000 Hz, bits per sample. */
std::vector<uint8_t> Format(uint8_t code, uint8_t channels, uint8_t bits)
{
  return {code, 0, channels, 0, 0x80, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, bits, 0};
}

TEST(WavFileReader, FindsChunksInAnyOrderAndRejectsWhatItCannotRead)
{
  const std::vector<uint8_t> oneFrame = {0, 0, 0x80, 0x3F, 0, 0, 0x80, 0xBF}; // 1.0, -1.0
  const std::filesystem::path dir = ScratchDir();
  WriteBytes(dir / "odd_chunk_first.wav",
             RiffFile({{"LIST", {1, 2, 3}}, {"data", oneFrame}, {"fmt ", Format(3, 2, 32)}}));
  const WavAudio wav = ReadWavFile(dir / "odd_chunk_first.wav");
  EXPECT_EQ(wav.sampleRate, 48000);
  EXPECT_EQ(wav.samples, (std::vector<float>{1.0f, -1.0f}));

  const struct
  {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* problem;
  } cases[] = {
      {"text.wav", {'h', 'e', 'l', 'l', 'o'}, "not a WAV file"},
      {"pcm.wav", RiffFile({{"fmt ", Format(1, 2, 16)}, {"data", oneFrame}}), "not 32-bit float"},
      {"no_data.wav", RiffFile({{"fmt ", Format(3, 2, 32)}}), "no format or no data"},
      {"cut.wav",
       [&]
       {
         std::vector<uint8_t> bytes = RiffFile({{"fmt ", Format(3, 2, 32)}, {"data", oneFrame}});
         bytes.erase(bytes.end() - 4, bytes.end());
         return bytes;
       }(),
       "past the end"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / c.name, c.bytes);
    try
    {
      ReadWavFile(dir / c.name);
      ADD_FAILURE() << "no error";
    }
    catch (const FileError& e)
    {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ReadWavFile(dir / "missing.wav"), FileError);
}

TEST(WavFileWriter, UncommittedWriterLeavesNothingAndKeepsAnOldFile)
{
  const std::filesystem::path dir = ScratchDir();
  {
    WavFileWriter writer(dir / "new.wav", 48000, 2);
    writer.Write(kSamples.data(), 3);
  }
  EXPECT_TRUE(DirEntries(dir).empty());

  WriteText(dir / "old.wav", "previous render");
  {
    WavFileWriter writer(dir / "old.wav", 48000, 2);
    writer.Write(kSamples.data(), 3);
  }
  EXPECT_EQ(DirEntries(dir), std::vector<std::string>{"old.wav"});
  EXPECT_EQ(std::filesystem::file_size(dir / "old.wav"), std::string("previous render").size());
}

TEST(WavFileWriter, UnwritableTargetIsAFileErrorNamingIt)
{
  const std::filesystem::path dir = ScratchDir();
  for (const std::filesystem::path& target : {dir / "missing" / "out.wav", dir})
  {
    SCOPED_TRACE(target.string());
    try
    {
      WavFileWriter writer(target, 48000, 2);
      ADD_FAILURE() << "no error";
    }
    catch (const FileError& e)
    {
      EXPECT_EQ(std::string(e.what()).rfind(target.string() + ": ", 0), 0u) << e.what();
    }
  }
  EXPECT_TRUE(DirEntries(dir).empty());
}
} // namespace

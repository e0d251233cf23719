// The WAV writer's files as another program reads them: libsndfile, a widely used reader, sees
// the format and the samples that were written.

#include "render/wav_file.h"

#include "render_scratch_dir.h"

#include <gtest/gtest.h>

#include <sndfile.h>

namespace
{
const std::vector<float> kSamples = {0.0f, 0.5f, -0.25f, 1.0f, 0.125f, -1.0f}; // 3 stereo frames

TEST(WavFileWriter, LibsndfileReadsStereoFloatWithTheSamples)
{
  const std::filesystem::path path = ScratchDir() / "out.wav";
  {
    WavFileWriter writer(path, 44100, 2);
    writer.Write(kSamples.data(), 3);
    writer.Commit();
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.frames, 3);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  std::vector<float> read(6);
  EXPECT_EQ(sf_readf_float(file, read.data(), 3), 3);
  sf_close(file);
  EXPECT_EQ(read, kSamples);
}
} // namespace

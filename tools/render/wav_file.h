#pragma once
// 32-bit float WAV files. Writing: the data goes into a temporary file beside the target, which
// replaces the target only once everything is written, so a failed or interrupted render never
// leaves a partial WAV under the requested name. Reading: the files this writer makes, and any
// other RIFF WAVE file of 32-bit float samples.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

/** The audio of a WAV file. */
struct WavAudio
{
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples; // interleaved
  std::int64_t Frames() const { return channels > 0 ? std::ssize(samples) / channels : 0; }
};

/** Reads a 32-bit float WAV file chunk by chunk (in any order, odd sizes padded). Throws
    FileError naming path and what is wrong. */
WavAudio ReadWavFile(const std::filesystem::path& path);

class WavFileWriter
{
public:
  /** Creates the temporary file. Throws FileError naming path. */
  WavFileWriter(std::filesystem::path path, int sampleRate, int channels);
  /** Removes the temporary file unless Commit succeeded. */
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  /** Appends frames of interleaved samples. Throws FileError. */
  void Write(const float* interleaved, int frames);
  /** Completes the file and renames it into place. Throws FileError. */
  void Commit();

private:
  [[noreturn]] void Fail(const std::string& problem);
  void WriteHeader();

  std::filesystem::path mPath;
  std::filesystem::path mTempPath;
  std::ofstream mFile;
  int mSampleRate;
  int mChannels;
  std::uint64_t mFrames = 0;
  bool mCommitted = false;
};

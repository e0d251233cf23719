#include "render/wav_file.h"

#include "platform/utf8_path.h"
#include "render/render_error.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace
{
// RIFF WAVE with IEEE float samples: the format chunk carries the extension size (0) that every
// format but integer PCM has, and a fact chunk gives the frame count, as the format asks of
// non-PCM data.
constexpr std::uint16_t kFormatIeeeFloat = 3;
constexpr std::uint32_t kBytesPerSample = 4;
constexpr std::uint32_t kFormatChunkSize = 18;
constexpr std::uint32_t kHeaderSize = 12 + (8 + kFormatChunkSize) + (8 + 4) + 8;
static_assert(std::endian::native == std::endian::little, "samples are copied as they are");

/** A name beside path that no other render picks at the same time. */
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path)
{
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof(suffix), ".%08x.part", static_cast<unsigned>(random()));
  std::filesystem::path temp = path;
  temp += suffix;
  return temp;
}

/** Appends the little-endian bytes of value. */
template <typename T>
void Put(std::string& out, T value)
{
  for (std::size_t i = 0; i < sizeof(T); ++i)
    out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

void PutTag(std::string& out, const char (&tag)[5])
{
  out.append(tag, 4);
}

/** The little-endian unsigned number of size bytes at. */
std::uint32_t Get(const std::vector<char>& bytes, std::size_t at, std::size_t size)
{
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

bool IsTag(const std::vector<char>& bytes, std::size_t at, const char (&tag)[5])
{
  return bytes.size() >= at + 4 && std::equal(tag, tag + 4, bytes.begin() + at);
}
} // namespace

WavAudio ReadWavFile(const std::filesystem::path& path)
{
  const auto fail = [&](const std::string& problem)
  { return FileError(Utf8FromPath(path) + ": " + problem); };
  std::ifstream in(path, std::ios::binary);
  if (!in) throw fail("cannot open the file");
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) throw fail("read error");
  if (!IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE")) throw fail("not a WAV file");

  WavAudio audio;
  bool haveFormat = false, haveData = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();)
  {
    const std::size_t size = Get(bytes, at + 4, 4), body = at + 8;
    if (size > bytes.size() - body) throw fail("a chunk runs past the end of the file");
    if (IsTag(bytes, at, "fmt ") && size >= 16)
    {
      if (Get(bytes, body, 2) != kFormatIeeeFloat || Get(bytes, body + 14, 2) != 32)
        throw fail("not 32-bit float samples");
      audio.channels = static_cast<int>(Get(bytes, body + 2, 2));
      audio.sampleRate = static_cast<int>(Get(bytes, body + 4, 4));
      haveFormat = true;
    }
    else if (IsTag(bytes, at, "data"))
    {
      audio.samples.resize(size / kBytesPerSample);
      std::memcpy(audio.samples.data(), bytes.data() + body,
                  audio.samples.size() * kBytesPerSample);
      haveData = true;
    }
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData || audio.channels == 0) throw fail("no format or no data chunk");
  return audio;
}

WavFileWriter::WavFileWriter(std::filesystem::path path, int sampleRate, int channels)
    : mPath(std::move(path)), mTempPath(TemporaryPathFor(mPath)), mSampleRate(sampleRate),
      mChannels(channels)
{
  std::error_code ec;
  if (std::filesystem::is_directory(mPath, ec)) Fail("is a directory");
  mFile.open(mTempPath, std::ios::binary | std::ios::trunc);
  if (!mFile) Fail("cannot create file");
  // The sizes are known only at the end; the header is written again then.
  WriteHeader();
  if (!mFile) Fail("write error");
}

WavFileWriter::~WavFileWriter()
{
  if (mCommitted) return;
  mFile.close();
  std::error_code ec;
  std::filesystem::remove(mTempPath, ec);
}

void WavFileWriter::Write(const float* interleaved, int frames)
{
  const std::size_t bytes = static_cast<std::size_t>(frames) * mChannels * kBytesPerSample;
  const std::uint64_t dataBytes = (mFrames + frames) * mChannels * kBytesPerSample;
  if (dataBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderSize)
    Fail("too long for a WAV file (4 GiB at most)");
  mFile.write(reinterpret_cast<const char*>(interleaved), static_cast<std::streamsize>(bytes));
  if (!mFile) Fail("write error");
  mFrames += static_cast<std::uint64_t>(frames);
}

void WavFileWriter::Commit()
{
  mFile.seekp(0);
  WriteHeader();
  mFile.close();
  if (!mFile) Fail("write error");
  std::error_code ec;
  std::filesystem::rename(mTempPath, mPath, ec);
  if (ec) Fail("cannot replace the file (" + ec.message() + ")");
  mCommitted = true;
}

void WavFileWriter::WriteHeader()
{
  const auto channels = static_cast<std::uint16_t>(mChannels);
  const auto rate = static_cast<std::uint32_t>(mSampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(mFrames * channels * kBytesPerSample);
  std::string header;
  PutTag(header, "RIFF");
  Put<std::uint32_t>(header, kHeaderSize - 8 + dataBytes);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  Put<std::uint32_t>(header, kFormatChunkSize);
  Put<std::uint16_t>(header, kFormatIeeeFloat);
  Put<std::uint16_t>(header, channels);
  Put<std::uint32_t>(header, rate);
  Put<std::uint32_t>(header, rate * channels * kBytesPerSample);
  Put<std::uint16_t>(header, static_cast<std::uint16_t>(channels * kBytesPerSample));
  Put<std::uint16_t>(header, 8 * kBytesPerSample);
  Put<std::uint16_t>(header, 0);
  PutTag(header, "fact");
  Put<std::uint32_t>(header, 4);
  Put<std::uint32_t>(header, static_cast<std::uint32_t>(mFrames));
  PutTag(header, "data");
  Put<std::uint32_t>(header, dataBytes);
  mFile.write(header.data(), static_cast<std::streamsize>(header.size()));
}

void WavFileWriter::Fail(const std::string& problem)
{
  throw FileError(Utf8FromPath(mPath) + ": " + problem);
}

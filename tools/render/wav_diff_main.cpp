// vantrix-wav-diff: how far apart two renders are. Prints the largest sample difference in dB
// below full scale ("identical" when every sample is equal) and exits with status 0; with
// --max-db LIMIT, a larger difference exits with status 3. Files that cannot be read, or differ
// in rate, channels or length, exit with status 1; a wrong command line with status 2.

#include "platform/command_line.h"
#include "platform/utf8_path.h"
#include "render/render_error.h"
#include "render/wav_file.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

namespace
{
constexpr int kFileErrorStatus = 1;
constexpr int kUsageErrorStatus = 2;
constexpr int kTooDifferentStatus = 3;

struct Difference
{
  double largest = 0.0;
  std::size_t differing = 0;
};

Difference Compare(const WavAudio& a, const WavAudio& b)
{
  Difference d;
  for (std::size_t i = 0; i < a.samples.size(); ++i)
  {
    const double gap = std::fabs(static_cast<double>(a.samples[i]) - b.samples[i]);
    if (a.samples[i] != b.samples[i]) ++d.differing;
    d.largest = std::max(d.largest, gap);
  }
  return d;
}

double Decibels(double level)
{
  return 20.0 * std::log10(level);
}

std::optional<double> ParseLimit(const std::string& text)
{
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}
} // namespace

int main(int argc, char** argv)
{
  const std::vector<std::string> args = CommandLineArguments(argc, argv);
  std::optional<double> limit;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i)
  {
    if (args[i] != "--max-db")
    {
      files.push_back(args[i]);
      continue;
    }
    if (i + 1 == args.size() || !(limit = ParseLimit(args[++i])))
    {
      std::cerr << "vantrix-wav-diff: --max-db: expected a number of dB\n";
      return kUsageErrorStatus;
    }
  }
  if (files.size() != 2)
  {
    std::cerr << "vantrix-wav-diff: usage: vantrix-wav-diff [--max-db LIMIT] A.wav B.wav\n";
    return kUsageErrorStatus;
  }
  try
  {
    const WavAudio a = ReadWavFile(PathFromUtf8(files[0]));
    const WavAudio b = ReadWavFile(PathFromUtf8(files[1]));
    if (a.sampleRate != b.sampleRate || a.channels != b.channels || a.Frames() != b.Frames())
      throw FileError(files[1] + ": not the rate, channels and length of " + files[0]);
    const Difference d = Compare(a, b);
    if (d.differing == 0)
    {
      std::cout << "identical: " << a.Frames() << " frames\n";
      return 0;
    }
    char line[160];
    std::snprintf(line, sizeof(line), "largest difference %.1f dBFS; %zu of %zu samples differ\n",
                  Decibels(d.largest), d.differing, a.samples.size());
    std::cout << line;
    return limit && Decibels(d.largest) > *limit ? kTooDifferentStatus : 0;
  }
  catch (const FileError& e)
  {
    std::cerr << "vantrix-wav-diff: " << e.what() << '\n';
    return kFileErrorStatus;
  }
}

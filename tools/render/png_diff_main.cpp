// vantrix-png-diff: how far apart two pictures are (the editor drawn by two builds). Prints the
// largest difference of any colour channel of any pixel (0..255; "identical" when every pixel is
// equal) and exits with status 0; with --max LIMIT, a larger difference exits with status 3.
// Files that cannot be read, or differ in size, exit with status 1; a wrong command line with
// status 2.

#include "graphics/image.h"
#include "graphics/pixel_format.h"
#include "platform/command_line.h"
#include "platform/file_io.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>

namespace
{
constexpr int kFileErrorStatus = 1;
constexpr int kUsageErrorStatus = 2;
constexpr int kTooDifferentStatus = 3;

struct Difference
{
  int largest = 0;
  std::size_t differing = 0;
};

Image ReadPng(const std::string& utf8Path)
{
  std::error_code error;
  const auto bytes = ReadFileBytes(utf8Path, std::numeric_limits<int>::max(), error);
  if (!bytes)
    throw std::runtime_error(utf8Path + ": cannot read the file (" + error.message() + ")");
  std::optional<Image> image = Image::FromPng(*bytes);
  if (!image) throw std::runtime_error(utf8Path + ": not a PNG picture");
  return std::move(*image);
}

int ChannelGap(uint32_t a, uint32_t b)
{
  int gap = 0;
  for (int shift = 0; shift < 32; shift += 8)
    gap = std::max(gap, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return gap;
}

Difference Compare(const Image& a, const Image& b)
{
  Difference d;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
    {
      const int gap = ChannelGap(a.Pixels().At(x, y), b.Pixels().At(x, y));
      d.largest = std::max(d.largest, gap);
      d.differing += gap > 0 ? 1 : 0;
    }
  return d;
}
} // namespace

int main(int argc, char** argv)
{
  const std::vector<std::string> args = CommandLineArguments(argc, argv);
  std::optional<int> limit;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i)
  {
    if (args[i] != "--max")
    {
      files.push_back(args[i]);
      continue;
    }
    if (i + 1 == args.size() || (limit = std::atoi(args[++i].c_str())) < 0)
    {
      std::cerr << "vantrix-png-diff: --max: expected a channel difference 0..255\n";
      return kUsageErrorStatus;
    }
  }
  if (files.size() != 2)
  {
    std::cerr << "vantrix-png-diff: usage: vantrix-png-diff [--max LIMIT] A.png B.png\n";
    return kUsageErrorStatus;
  }
  try
  {
    const Image a = ReadPng(files[0]);
    const Image b = ReadPng(files[1]);
    if (a.Width() != b.Width() || a.Height() != b.Height())
      throw std::runtime_error(files[1] + ": not the size of " + files[0]);
    const Difference d = Compare(a, b);
    if (d.differing == 0)
    {
      std::cout << "identical: " << a.Width() << " x " << a.Height() << " pixels\n";
      return 0;
    }
    char line[160];
    std::snprintf(line, sizeof(line), "largest difference %d of 255; %zu of %d pixels differ\n",
                  d.largest, d.differing, a.Width() * a.Height());
    std::cout << line;
    return limit && d.largest > *limit ? kTooDifferentStatus : 0;
  }
  catch (const std::runtime_error& e)
  {
    std::cerr << "vantrix-png-diff: " << e.what() << '\n';
    return kFileErrorStatus;
  }
}

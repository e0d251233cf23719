// vantrix-preset: compiles preset sources (NAME=VALUE text) to ".vxp" preset files, and prints
// the source of a preset file.

#include "platform/command_line.h"
#include "platform/file_io.h"
#include "platform/utf8_path.h"
#include "plugin/vantrix.h"
#include "preset/preset_source.h"
#include "render/render_error.h"

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

namespace
{
constexpr int kFileErrorStatus = 1;
constexpr int kUsageErrorStatus = 2;

constexpr std::string_view kUsage =
    "usage: vantrix-preset SOURCE.txt OUT.vxp [SOURCE.txt OUT.vxp]...   compile preset sources\n"
    "       vantrix-preset --text PRESET.vxp   print the source of a preset file\n";

int Report(const std::string& message, int status)
{
  std::cerr << "vantrix-preset: " << message << '\n';
  return status;
}

void Compile(const Vantrix& plug, const std::string& source, const std::string& out)
{
  const PresetSound sound = ReadPresetSource(plug, PathFromUtf8(source));
  const std::string folder = Utf8FromPath(PathFromUtf8(out).parent_path());
  if (!folder.empty())
    if (const std::error_code error = CreateFolders(folder))
      throw FileError(folder + ": cannot create the folder (" + error.message() + ")");
  // Written under a temporary name and renamed: an interrupted build leaves no half file.
  if (const std::error_code error =
          WriteFileBytes(out, EncodePresetFile(sound.values, sound.steps)))
    throw FileError(out + ": cannot write (" + error.message() + ")");
}

void PrintSource(Vantrix& plug, const std::string& preset)
{
  if (const std::string problem = plug.TryLoadPresetFile(preset); !problem.empty())
    throw FileError(preset + ": " + problem);
  for (const std::string& line : PresetSourceLines(plug, CurrentSound(plug)))
    std::cout << line << '\n';
}

void Run(const std::vector<std::string>& args)
{
  // Settings kept in memory: compiling touches no user's preferences.
  const auto plug = std::make_unique<Vantrix>("");
  if (args.size() == 1 && args[0] == "--help")
  {
    std::cout << kUsage;
    return;
  }
  if (args.size() == 2 && args[0] == "--text")
  {
    PrintSource(*plug, args[1]);
    return;
  }
  if (!args.empty() && args[0].starts_with("--") && args[0] != "--text")
    throw UsageError("unknown option \"" + args[0] + "\" (see --help)");
  if (args.empty() || args.size() % 2 != 0 || args[0] == "--text")
    throw UsageError("expected pairs of SOURCE.txt OUT.vxp, or --text PRESET.vxp (see --help)");
  for (std::size_t i = 0; i < args.size(); i += 2)
    Compile(*plug, args[i], args[i + 1]);
}
} // namespace

int main(int argc, char** argv)
{
  try
  {
    Run(CommandLineArguments(argc, argv));
    std::cout.flush();
    if (!std::cout) return Report("cannot write to standard output", kFileErrorStatus);
    return 0;
  }
  catch (const UsageError& e)
  {
    return Report(e.what(), kUsageErrorStatus);
  }
  catch (const std::exception& e)
  {
    return Report(e.what(), kFileErrorStatus);
  }
}

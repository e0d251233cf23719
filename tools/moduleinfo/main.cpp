// vantrix-moduleinfo NAME OUT.json: writes the moduleinfo.json of the VST3 bundle NAME.vst3. The
// module's factory is compiled into this program from the module's own sources, so the file
// always says what the module says, and it is written on the build machine whatever system the
// bundle is built for.

#include "host/vst3_factory.h"
#include "module_info_json.h"
#include "platform/command_line.h"
#include "platform/file_io.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace
{
int Fail(const std::string& message)
{
  std::fprintf(stderr, "vantrix-moduleinfo: %s\n", message.c_str());
  return 1;
}
} // namespace

int main(int argc, char** argv)
{
  // UTF-8 arguments: on Windows (the cross build runs this under Wine) argv has the code page's.
  const std::vector<std::string> args = CommandLineArguments(argc, argv);
  if (args.size() != 2) return Fail("usage: vantrix-moduleinfo NAME OUT.json");
  const std::string& out = args[1];
  std::string json;
  try
  {
    const ComPtr<vst3::IPluginFactory> factory =
        ComPtr<vst3::IPluginFactory>::Adopt(Vst3Factory::Shared());
    json = ModuleInfoJson(*factory.Get(), args[0]);
  }
  catch (const std::exception& e)
  {
    return Fail(e.what());
  }
  const std::vector<uint8_t> bytes(json.begin(), json.end());
  if (const std::error_code error = WriteFileBytes(out, bytes))
    return Fail(out + ": cannot write the file (" + error.message() + ")");
  return 0;
}

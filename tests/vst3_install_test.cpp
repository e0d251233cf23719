// Installing the bundle as a user does: cmake --install of this build folder's vst3 component
// gives the module and its moduleinfo.json in one bundle folder.

#include "support/vst3_test_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
const std::filesystem::path kModuleInfoPath = "Contents/Resources/moduleinfo.json";

std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(Vst3ModuleInfo, IsInstalledWithTheBundle)
{
  const std::filesystem::path prefix =
      std::filesystem::path(testing::TempDir()) / "vantrix_install" / "vst3";
  std::filesystem::remove_all(prefix);
  const std::string command = std::string("'") + VANTRIX_CMAKE + "' --install '" +
                              VANTRIX_BUILD_DIR + "' --component vst3 --prefix '" +
                              prefix.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::filesystem::path bundle = VANTRIX_VST3_BUNDLE;
  const std::filesystem::path installed = prefix / bundle.filename();
  EXPECT_EQ(ReadText(installed / kModuleInfoPath), ReadText(bundle / kModuleInfoPath));
  EXPECT_TRUE(std::filesystem::exists(vst3host::Vst3Module::LibraryPath(installed)));
}

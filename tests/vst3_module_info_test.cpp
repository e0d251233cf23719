// The bundle's moduleinfo.json, which hosts (VST3 3.7.5 on) read instead of loading the module:
// it says what the built module's factory says, and it is installed with the bundle.

#include "host/vst3/vst3_interface_names.h"
#include "support/vst3_test_host.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace vst3;
using Json = nlohmann::json;

namespace
{
const std::filesystem::path kModuleInfoPath = "Contents/Resources/moduleinfo.json";

std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/** "Instrument|Synth" from ["Instrument", "Synth"]. */
std::string JoinedSubCategories(const Json& list)
{
  std::string text;
  for (const Json& entry : list)
  {
    if (!text.empty()) text += '|';
    text += entry.get<std::string>();
  }
  return text;
}
} // namespace

TEST(Vst3ModuleInfo, SaysWhatTheModulesFactorySays)
{
  const std::filesystem::path bundle = VANTRIX_VST3_BUNDLE;
  const Json info = Json::parse(ReadText(bundle / kModuleInfoPath));
  Vst3TestHost host;
  IPluginFactory& factory = host.Module().Factory();

  EXPECT_EQ(info.at("Name"), bundle.stem().string());
  PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory.getFactoryInfo(&factoryInfo), kResultOk);
  const Json& vendor = info.at("Factory Info");
  EXPECT_EQ(vendor.at("Vendor"), factoryInfo.vendor);
  EXPECT_EQ(vendor.at("URL"), factoryInfo.url);
  EXPECT_EQ(vendor.at("E-Mail"), factoryInfo.email);
  const struct
  {
    const char* name;
    int32 bit;
  } flags[] = {{"Unicode", PFactoryInfo::kUnicode},
               {"Classes Discardable", PFactoryInfo::kClassesDiscardable},
               {"Component Non Discardable", PFactoryInfo::kComponentNonDiscardable}};
  for (const auto& flag : flags)
    EXPECT_EQ(vendor.at("Flags").at(flag.name), (factoryInfo.flags & flag.bit) != 0) << flag.name;
  EXPECT_EQ(info.at("Compatibility"), Json::array());

  const ComPtr<IPluginFactory2> factory2 = QueryComInterface<IPluginFactory2>(&factory);
  ASSERT_TRUE(factory2);
  const Json& classes = info.at("Classes");
  ASSERT_EQ(classes.size(), static_cast<std::size_t>(factory.countClasses()));
  for (int32 i = 0; i < factory.countClasses(); ++i)
  {
    SCOPED_TRACE(i);
    PClassInfo2 expected{};
    ASSERT_EQ(factory2->getClassInfo2(i, &expected), kResultOk);
    const Json& c = classes[static_cast<std::size_t>(i)];
    EXPECT_EQ(c.at("CID"), UidText(expected.cid));
    EXPECT_EQ(c.at("Category"), expected.category);
    EXPECT_EQ(c.at("Name"), expected.name);
    EXPECT_EQ(c.at("Vendor"), expected.vendor[0] ? expected.vendor : factoryInfo.vendor);
    EXPECT_EQ(c.at("Version"), expected.version);
    EXPECT_EQ(c.at("SDKVersion"), expected.sdkVersion);
    EXPECT_EQ(JoinedSubCategories(c.at("Sub Categories")), expected.subCategories);
    EXPECT_EQ(c.at("Class Flags"), expected.classFlags);
    EXPECT_EQ(c.at("Cardinality"), expected.cardinality);
    EXPECT_EQ(c.at("Snapshots"), Json::array());
  }
  EXPECT_EQ(info.at("Version"), classes.at(0).at("Version"));
}

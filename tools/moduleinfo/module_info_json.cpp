#include "module_info_json.h"

#include "host/com_support.h"
#include "host/vst3/vst3_interface_names.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

using namespace vst3;
using Json = nlohmann::ordered_json;

namespace
{
void Require(bool ok, const char* what)
{
  if (!ok) throw std::runtime_error(what);
}

Json FactoryInfoJson(const PFactoryInfo& info)
{
  const auto flag = [&](int32 bit) { return (info.flags & bit) != 0; };
  return {{"Vendor", info.vendor},
          {"URL", info.url},
          {"E-Mail", info.email},
          {"Flags",
           {{"Unicode", flag(PFactoryInfo::kUnicode)},
            {"Classes Discardable", flag(PFactoryInfo::kClassesDiscardable)},
            {"Component Non Discardable", flag(PFactoryInfo::kComponentNonDiscardable)}}}};
}

/** "Instrument|Synth" as ["Instrument", "Synth"]. */
Json SubCategories(std::string_view text)
{
  Json list = Json::array();
  while (!text.empty())
  {
    const std::size_t bar = text.find('|');
    list.push_back(std::string(text.substr(0, bar)));
    text.remove_prefix(bar == std::string_view::npos ? text.size() : bar + 1);
  }
  return list;
}

Json ClassJson(const PClassInfo2& info, const PFactoryInfo& factory)
{
  // A class that names no vendor has the factory's.
  const char* vendor = info.vendor[0] != '\0' ? info.vendor : factory.vendor;
  return {{"CID", UidText(info.cid)},
          {"Category", info.category},
          {"Name", info.name},
          {"Vendor", vendor},
          {"Version", info.version},
          {"SDKVersion", info.sdkVersion},
          {"Sub Categories", SubCategories(info.subCategories)},
          {"Class Flags", info.classFlags},
          {"Cardinality", info.cardinality},
          // The bundle holds no snapshot pictures of the editor.
          {"Snapshots", Json::array()}};
}
} // namespace

std::string ModuleInfoJson(IPluginFactory& factory, std::string_view moduleName)
{
  PFactoryInfo factoryInfo{};
  Require(factory.getFactoryInfo(&factoryInfo) == kResultOk, "the factory gives no information");
  const ComPtr<IPluginFactory2> factory2 = QueryComInterface<IPluginFactory2>(&factory);
  Require(static_cast<bool>(factory2), "the factory has no extended class information");

  Json classes = Json::array();
  for (int32 i = 0; i < factory.countClasses(); ++i)
  {
    PClassInfo2 info{};
    Require(factory2->getClassInfo2(i, &info) == kResultOk, "a class gives no information");
    classes.push_back(ClassJson(info, factoryInfo));
  }
  Require(!classes.empty(), "the factory has no class");

  const Json module = {{"Name", std::string(moduleName)},
                       {"Version", classes.front()["Version"]},
                       {"Factory Info", FactoryInfoJson(factoryInfo)},
                       // No class here stands in for the class of another plug-in.
                       {"Compatibility", Json::array()},
                       {"Classes", classes}};
  return module.dump(2) + "\n";
}

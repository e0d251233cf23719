#include "ui/preset_browser_layout.h"

#include "plugin/vantrix.h"
#include "ui/igraphics.h"
#include "ui/vx_preset_manager_control.h"

#include <memory>

std::string PresetBrowserFolder(std::string_view chosenFolder, std::string_view factoryBank)
{
  return std::string(chosenFolder.empty() ? factoryBank : chosenFolder);
}

VXPresetManagerControl* AttachPresetBrowser(IGraphics& g, Vantrix& plug,
                                            std::string_view factoryBank)
{
  auto browser = std::make_unique<VXPresetManagerControl>(
      kPresetBrowserRect, PresetBrowserFolder(plug.PresetFolder(), factoryBank), kPresetExtension);
  browser->SetLoadFunction([&plug](const std::string& path) { plug.LoadPresetFile(path); });
  browser->SetSaveFunction([&plug](const std::string& path) { plug.SavePresetFile(path); });
  browser->SetFolderFunction([&plug](const std::string& path) { plug.SavePresetFolder(path); });
  VXPresetManagerControl* attached = g.AttachControl(std::move(browser), kPresetBrowserTag);
  attached->ShowPresetPath(plug.CurrentPresetPath());
  return attached;
}

bool HandlePresetBrowserKey(IGraphics& g, const IKeyPress& key, bool isUp)
{
  auto* browser = dynamic_cast<VXPresetManagerControl*>(g.GetControlWithTag(kPresetBrowserTag));
  return browser && browser->HandleKey(key, isUp);
}

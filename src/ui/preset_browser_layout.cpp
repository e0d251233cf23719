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

namespace
{
VXPresetManagerControl* BrowserOf(IGraphics& g)
{
  return dynamic_cast<VXPresetManagerControl*>(g.GetControlWithTag(kPresetBrowserTag));
}
} // namespace

bool BrowsePresetFolder(IGraphics& g, std::string_view folder)
{
  VXPresetManagerControl* browser = BrowserOf(g);
  if (!browser) return false;
  browser->SetPresetFolder(folder);
  if (!browser->Bank().presets.empty())
  {
    browser->ShowPresetPath(browser->Bank().presets.front().path);
    browser->SelectPreset(0);
  }
  if (!browser->IsBrowserOpen()) browser->ToggleBrowser();
  return true;
}

bool HandlePresetBrowserKey(IGraphics& g, const IKeyPress& key, bool isUp)
{
  VXPresetManagerControl* browser = BrowserOf(g);
  return browser && browser->HandleKey(key, isUp);
}

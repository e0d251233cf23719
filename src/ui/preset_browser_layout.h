#pragma once
// The preset browser's place in the editor: where it sits, which folder it opens on, and what
// loading, saving and choosing a folder do in the instrument.

#include "graphics/irect.h"
#include "ui/imouse_key.h"

#include <string>
#include <string_view>

class IGraphics;
class Vantrix;
class VXPresetManagerControl;

constexpr int kPresetBrowserTag = 8;
constexpr IRECT kPresetBrowserRect(54, 9, 624, 39);
constexpr std::string_view kPresetExtension = ".vxp";

/** The folder the browser lists: the one the user chose, else the factory bank (which is not
    remembered, so a moved bundle is still found). */
std::string PresetBrowserFolder(std::string_view chosenFolder, std::string_view factoryBank);

/** Attaches plug's preset browser with tag kPresetBrowserTag, opening on plug's preset folder or
    else factoryBank, and highlights the preset plug last loaded. Loading and saving go to plug's
    preset files; a folder the user chooses is written to plug's settings. */
VXPresetManagerControl* AttachPresetBrowser(IGraphics& g, Vantrix& plug,
                                            std::string_view factoryBank);

/** Opens g's browser on folder with its first preset selected (and loaded), as a user would;
    false when g has no browser. */
bool BrowsePresetFolder(IGraphics& g, std::string_view folder);

/** The browser's keys for the editor's key handler; false when g has no browser or the key is
    not one of them. */
bool HandlePresetBrowserKey(IGraphics& g, const IKeyPress& key, bool isUp);

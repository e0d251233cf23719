#pragma once
// Where the factory preset bank lives: in the VST3 bundle, beside the module that holds the
// instrument, so that the preset browser can open on it before the user has chosen a folder.

#include <filesystem>
#include <string>

/** The factory bank of the bundle whose module file is modulePath, as UTF-8: a module at
    <bundle>/Contents/<architecture>/<file> has its bank in <bundle>/Contents/Resources/Presets.
    Empty when that folder does not exist, as for a program that links the instrument itself. */
std::string FactoryBankFolder(const std::filesystem::path& modulePath);

/** The factory bank of the module that holds this code (in a host, the plug-in's bundle). */
std::string FactoryBankFolder();

#pragma once
// The moduleinfo.json of a VST3 bundle: what the module's factory says about itself and its
// classes, in the form hosts (VST3 3.7.5 on) read instead of loading the module to list it.
//
// Thread contract: any thread; the factory is only asked, never changed.

#include "host/vst3/vst3_factory.h"

#include <string>
#include <string_view>

/** The JSON text describing factory: its vendor information and flags, and every class with id,
    category, name, vendor (the factory's where the class names none), version, SDK version,
    sub-categories, flags and cardinality. moduleName is the bundle's name without ".vst3"; the
    module's version is its first class's. Throws std::runtime_error when the factory does not
    answer. */
std::string ModuleInfoJson(vst3::IPluginFactory& factory, std::string_view moduleName);

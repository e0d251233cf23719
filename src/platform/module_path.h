#pragma once
// Where the binary that holds this code was loaded from: the plug-in module inside a host, the
// executable in a program that links the code directly.

#include <filesystem>

/** Absolute path of the executable or library file that contains this function, or empty when
    the system does not say. */
std::filesystem::path ModulePath();

#pragma once
// The file a loaded executable or library was loaded from (Win32 sources only).

#include <windows.h>

#include <filesystem>

/** The full path of module (nullptr: the process's executable), or empty when unknown. */
std::filesystem::path ModuleFileName(HMODULE module);
/** The module (executable or library) whose code holds address. */
HMODULE ModuleHolding(const void* address);

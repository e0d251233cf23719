#pragma once
// The preset browser's view of a folder: its sub-folders, and the presets in each, in the order
// the browser lists them. Only names and paths are read here; reading a preset is the plug-in's.

#include <string>
#include <string_view>
#include <vector>

struct PresetFolderEntry
{
  std::string name; // the sub-folder's name
  std::string path; // its full path (UTF-8)
  int index = 0;    // its position in the folder listing
};

struct PresetEntry
{
  std::string name;    // the file name without its extension
  std::string path;    // full path (UTF-8)
  int index = 0;       // position in the whole preset list
  int folderIndex = 0; // PresetFolderEntry::index of the folder holding it
};

struct PresetBank
{
  std::vector<PresetFolderEntry> folders; // sorted by name
  std::vector<PresetEntry> presets;       // by folder (in sorted order), then by name
};

/** The browser's order of names: compared lowered (ASCII), byte by byte over the shorter length,
    the shorter name first when that part is equal ("pad 10" before "Pad 2", "A" before "b"). */
bool PresetNameLess(std::string_view a, std::string_view b);

/** Every sub-folder of folder, and every file in each whose name does not start with "." (of any
    extension; deeper folders are not searched). Files lying in folder itself are not presets.
    A folder that cannot be listed gives an empty bank. */
PresetBank ScanPresetFolder(std::string_view folder);

/** name without its extension (the part from its last "."). */
std::string_view PresetNameOf(std::string_view fileName);

/** Everything before the path's last "/" or "\"; empty when it has neither. */
std::string_view FolderPartOf(std::string_view path);

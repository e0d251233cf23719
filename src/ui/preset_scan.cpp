#include "ui/preset_scan.h"

#include "platform/file_io.h"

#include <algorithm>

namespace
{
unsigned char Lowered(char c)
{
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

/** The entries of folder that are (or are not) folders, in listing order. */
std::vector<FolderEntry> EntriesOf(std::string_view folder, bool folders)
{
  std::error_code error;
  std::vector<FolderEntry> entries = ListFolder(folder, error);
  std::erase_if(entries, [folders](const FolderEntry& e) { return e.isFolder != folders; });
  return entries;
}

template <class Entry>
void SortByName(std::vector<Entry>& entries)
{
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return PresetNameLess(a.name, b.name); });
}
} // namespace

bool PresetNameLess(std::string_view a, std::string_view b)
{
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i)
    if (Lowered(a[i]) != Lowered(b[i])) return Lowered(a[i]) < Lowered(b[i]);
  return a.size() < b.size();
}

std::string_view PresetNameOf(std::string_view fileName)
{
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

std::string_view FolderPartOf(std::string_view path)
{
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
}

PresetBank ScanPresetFolder(std::string_view folder)
{
  PresetBank bank;
  for (const FolderEntry& entry : EntriesOf(folder, true))
    bank.folders.push_back(
        {entry.name, JoinPath(folder, entry.name), static_cast<int>(bank.folders.size())});
  SortByName(bank.folders);
  for (const PresetFolderEntry& sub : bank.folders)
  {
    std::vector<PresetEntry> presets;
    for (const FolderEntry& file : EntriesOf(sub.path, false))
      if (!file.name.starts_with('.'))
        presets.push_back(
            {std::string(PresetNameOf(file.name)), JoinPath(sub.path, file.name), 0, sub.index});
    SortByName(presets);
    for (PresetEntry& preset : presets)
    {
      preset.index = static_cast<int>(bank.presets.size());
      bank.presets.push_back(std::move(preset));
    }
  }
  return bank;
}

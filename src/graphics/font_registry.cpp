#include "graphics/font_registry.h"

#include "graphics/embedded_files.h"

#include <algorithm>

FontRegistry& FontRegistry::Instance()
{
  // Never destroyed: a window may still draw text while static objects go away.
  static FontRegistry* registry = new FontRegistry;
  return *registry;
}

bool FontRegistry::Load(std::string_view fontId, std::string_view fileName)
{
  std::string key(fileName);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  const std::lock_guard<std::mutex> hold(mLock);
  auto file = mByFile.find(key);
  if (file == mByFile.end())
  {
    std::unique_ptr<Font> font = Font::Load(FindEmbeddedFile(EmbeddedFonts(), fileName));
    if (!font) return false;
    file = mByFile.emplace(key, std::move(font)).first;
  }
  mById.insert_or_assign(std::string(fontId), file->second.get());
  return true;
}

const Font* FontRegistry::Find(std::string_view fontId)
{
  const std::lock_guard<std::mutex> hold(mLock);
  const auto it = mById.find(fontId);
  return it == mById.end() ? nullptr : it->second;
}

#include "ui/picture_cache.h"

#include "graphics/svg_reader.h"

#include <algorithm>

namespace
{
std::string LowerCase(std::string_view name)
{
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return key;
}
} // namespace

PictureCache& PictureCache::Instance()
{
  // Never destroyed: a window may still draw while static objects go away.
  static PictureCache* cache = new PictureCache;
  return *cache;
}

const SvgPicture* PictureCache::Svg(std::string_view fileName)
{
  const std::string key = LowerCase(fileName);
  const std::lock_guard<std::mutex> hold(mLock);
  if (const auto it = mSvgs.find(key); it != mSvgs.end()) return it->second.get();
  const std::span<const uint8_t> bytes = FindEmbeddedFile(EditorArtwork(), fileName);
  if (bytes.empty()) return nullptr;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return mSvgs.emplace(key, std::make_unique<SvgPicture>(ReadSvg(text))).first->second.get();
}

const Image* PictureCache::Png(std::string_view fileName)
{
  const std::string key = LowerCase(fileName);
  const std::lock_guard<std::mutex> hold(mLock);
  if (const auto it = mPngs.find(key); it != mPngs.end()) return it->second.get();
  std::optional<Image> image = Image::FromPng(FindEmbeddedFile(EditorArtwork(), fileName));
  if (!image) return nullptr;
  return mPngs.emplace(key, std::make_unique<Image>(std::move(*image))).first->second.get();
}

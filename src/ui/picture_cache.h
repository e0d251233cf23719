#pragma once
// The editor's pictures decoded once per process from the files built into the module, and kept
// until the process ends: every editor window, now or opened later, draws the same objects.
//
// Thread contract: any thread (one lock); pictures returned stay valid until the process ends.

#include "graphics/embedded_files.h"
#include "graphics/image.h"
#include "graphics/svg_picture.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class PictureCache
{
public:
  /** The process's cache, made on first use and never destroyed. */
  static PictureCache& Instance();

  /** The embedded SVG file named fileName (any letter case), or null. */
  const SvgPicture* Svg(std::string_view fileName);
  /** The embedded PNG file named fileName (any letter case), or null. */
  const Image* Png(std::string_view fileName);

private:
  std::mutex mLock;
  std::map<std::string, std::unique_ptr<SvgPicture>, std::less<>> mSvgs;
  std::map<std::string, std::unique_ptr<Image>, std::less<>> mPngs;
};

/** The editor's artwork (SVG pictures and bitmaps) built into the module. */
std::span<const EmbeddedFile> EditorArtwork();

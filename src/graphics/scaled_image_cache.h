#pragma once
// ScaledImageCache: images resampled to the sizes they are drawn at, made once per process and
// size, so that a picture drawn at a zoom factor costs a copy per frame and not a resampling.
// Copies are kept for the life of the process: an editor window may be opened again at the same
// zoom at any time.
//
// Thread contract: any thread (one lock); the returned image stays valid until the process ends.

#include "graphics/image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

class ScaledImageCache
{
public:
  /** The process's cache, made on first use. */
  static ScaledImageCache& Instance();

  /** image resampled to width x height (image itself when that is its size). */
  const Image& Get(const Image& image, int width, int height);

private:
  std::mutex mLock;
  std::map<std::tuple<uint64_t, int, int>, std::unique_ptr<Image>> mCopies;
};

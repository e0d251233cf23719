#include "graphics/scaled_image_cache.h"

#include "graphics/image_resampler.h"

ScaledImageCache& ScaledImageCache::Instance()
{
  // Never destroyed: a window may still draw while the process's static objects go away.
  static ScaledImageCache* cache = new ScaledImageCache;
  return *cache;
}

const Image& ScaledImageCache::Get(const Image& image, int width, int height)
{
  if (width == image.Width() && height == image.Height()) return image;
  const std::lock_guard<std::mutex> hold(mLock);
  std::unique_ptr<Image>& copy = mCopies[{image.Id(), width, height}];
  if (!copy) copy = std::make_unique<Image>(ResampleImage(image.Pixels(), width, height));
  return *copy;
}

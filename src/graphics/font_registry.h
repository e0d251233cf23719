#pragma once
// FontRegistry: the process's fonts by the ids the editor gives them ("DefaultFont", ...), each
// read once from the embedded font files and kept until the process ends, so every editor
// window, now or later, shares them.
//
// Thread contract: any thread (one lock); fonts returned stay valid until the process ends.

#include "graphics/font.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class FontRegistry
{
public:
  /** The process's registry, made on first use. */
  static FontRegistry& Instance();

  /** Registers the embedded font file under fontId (again: a no-op when the same file, the
      new file otherwise); false when no such file exists or it is no font. */
  bool Load(std::string_view fontId, std::string_view fileName);
  /** The font registered under fontId, or null. */
  const Font* Find(std::string_view fontId);

private:
  std::mutex mLock;
  std::map<std::string, std::unique_ptr<Font>, std::less<>> mByFile;
  std::map<std::string, const Font*, std::less<>> mById;
};

// The editor's generated pictures against their sources: the background pictures built into the
// module against the background the layout table draws now, and the whole editor in its default
// state against its reference image. After a deliberate change both are written anew by
//   scripts/regenerate-artwork.sh

#include "support/editor_fixture.h"
#include "support/pixel_compare.h"

#include "graphics/image.h"
#include "platform/file_io.h"
#include "ui/layout_background.h"
#include "ui/picture_cache.h"
#include "ui/vantrix_editor.h"

#include <cmath>
#include <optional>
#include <string>

namespace
{
// Rounding may move a channel by this much between compilers; a moved control moves it further.
constexpr int kChannelTolerance = 2;
constexpr int kScaledTolerance = 4;
constexpr const char* kRegenerate = "scripts/regenerate-artwork.sh";
constexpr std::size_t kMaxReferenceBytes = 16u << 20;

void ExpectSamePicture(const PixelBuffer& drawn, const Image* stored, const std::string& name)
{
  ASSERT_NE(stored, nullptr) << name << " is missing: run " << kRegenerate;
  ASSERT_EQ(stored->Width(), drawn.Width()) << name;
  ASSERT_EQ(stored->Height(), drawn.Height()) << name;
  const PixelDifference difference = ComparePixels(drawn, stored->Pixels(), kChannelTolerance);
  EXPECT_EQ(difference.differing, 0)
      << name << " differs from what is drawn now in " << difference.differing
      << " pixels (worst channel difference " << difference.worst << "); after a deliberate "
      << "change run " << kRegenerate << " and commit the pictures it writes";
}

std::optional<Image> ReadReference(const std::string& path)
{
  std::error_code error;
  const auto bytes = ReadFileBytes(path, kMaxReferenceBytes, error);
  return bytes ? Image::FromPng(*bytes) : std::nullopt;
}

using EditorArtwork = EditorFixture;

TEST_F(EditorArtwork, TheBackgroundPicturesAreWhatTheLayoutTableDraws)
{
  for (const auto& [name, scale] :
       {std::pair{"background.png", 1.0f}, std::pair{"background@2x.png", 2.0f}})
    ExpectSamePicture(DrawEditorBackground(*plug, scale), PictureCache::Instance().Png(name), name);
}

TEST_F(EditorArtwork, TheWholeEditorMatchesItsReferenceImage)
{
  const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, 1.0f, 1.0f);
  editor->DrawAll();
  const std::string path = std::string(VANTRIX_GOLDEN_DIR) + "/editor/editor.png";
  const std::optional<Image> reference = ReadReference(path);
  ExpectSamePicture(editor->Pixels(), reference ? &*reference : nullptr, path);
}

TEST_F(EditorArtwork, EveryZoomShowsTheBackgroundPictureAtItsSize)
{
  // Between the upper panels and the keyboard no control lies over the background.
  constexpr float kFreeX = 8.0f;
  constexpr float kFreeY = 470.0f;
  for (float zoom : {0.7f, 1.0f, 1.5f, 2.0f})
  {
    const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, zoom, 1.0f);
    editor->DrawAll();
    const PixelBuffer& pixels = editor->Pixels();
    EXPECT_EQ(pixels.Width(), int(std::lround(kEditorWidth * zoom))) << zoom;
    EXPECT_TRUE(pixels.IsOpaque()) << zoom;
    const PixelBuffer background = DrawEditorBackground(*plug, zoom);
    const int x = int(kFreeX * zoom);
    const int y = int(kFreeY * zoom);
    // Scaled from the stored picture of the nearest size, which rounds a little differently.
    EXPECT_LE(ChannelDifference(pixels.At(x, y), background.At(x, y)), kScaledTolerance) << zoom;
  }
}
} // namespace

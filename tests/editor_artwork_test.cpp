// The editor's pictures: the background pictures built into the module against the background
// the layout table draws now, the whole editor in its default state against its reference image
// (after a deliberate change both are written anew by scripts/regenerate-artwork.sh), the
// strips' frames against their parameters' entries, and the background at every zoom.

#include "support/editor_fixture.h"
#include "support/pixel_compare.h"

#include "graphics/image.h"
#include "platform/file_io.h"
#include "ui/layout_background.h"
#include "ui/picture_cache.h"
#include "ui/vantrix_editor.h"
#include "ui/vx_image_strip_control.h"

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

TEST_F(EditorArtwork, EveryStripHasOneFramePerEntryOfItsParameter)
{
  const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, 1.0f, 1.0f);
  int strips = 0;
  editor->ForAllControls(
      [&](IControl& control)
      {
        const auto* strip = dynamic_cast<const VXImageStripControl*>(&control);
        if (!strip) return;
        ++strips;
        const IParam* param = strip->GetParam();
        ASSERT_NE(param, nullptr);
        const int entries = param->NumDisplayTexts() > 0
                                ? param->NumDisplayTexts()
                                : int(std::lround(param->Max() - param->Min())) + 1;
        EXPECT_EQ(strip->NFrames(), entries) << param->Name();
      });
  EXPECT_GT(strips, 0);
}

TEST_F(EditorArtwork, EveryZoomShowsTheBackgroundPictureAtItsSize)
{
  // Between the upper panels and the keyboard no control lies over the background.
  constexpr float kFreeX = 8.0f;
  constexpr float kFreeY = 470.0f;
  const struct
  {
    float zoom;
    const char* picture;
    float pictureScale;
  } cases[] = {{0.7f, "background.png", 1.0f},
               {1.0f, "background.png", 1.0f},
               {1.5f, "background@2x.png", 2.0f},
               {2.0f, "background@2x.png", 2.0f}};
  for (const auto& c : cases)
  {
    const std::unique_ptr<IGraphics> editor = CreateEditor(*plug, c.zoom, 1.0f);
    editor->DrawAll();
    const PixelBuffer& pixels = editor->Pixels();
    EXPECT_EQ(pixels.Width(), int(std::lround(kEditorWidth * c.zoom))) << c.zoom;
    EXPECT_TRUE(pixels.IsOpaque()) << c.zoom;
    const Image* stored = PictureCache::Instance().Png(c.picture);
    ASSERT_NE(stored, nullptr) << c.picture;
    // Scaled from the stored picture of the nearest size: the same colour, give or take rounding.
    const uint32_t shown = pixels.At(int(kFreeX * c.zoom), int(kFreeY * c.zoom));
    const uint32_t source =
        stored->Pixels().At(int(kFreeX * c.pictureScale), int(kFreeY * c.pictureScale));
    EXPECT_LE(ChannelDifference(shown, source), kScaledTolerance) << c.zoom;
  }
}
} // namespace

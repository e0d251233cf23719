#include "render/editor_png.h"

#include "graphics/png_writer.h"
#include "platform/file_io.h"
#include "platform/utf8_path.h"
#include "plugin/vantrix.h"
#include "render/render_error.h"
#include "ui/layout_background.h"
#include "ui/preset_browser_layout.h"
#include "ui/vantrix_editor.h"
#include "ui/vx_keyboard_control.h"

namespace
{
void WritePng(const PixelBuffer& pixels, const std::filesystem::path& path, const char* what,
              std::ostream* out)
{
  const std::vector<uint8_t> png = EncodePng(pixels);
  if (const std::error_code error = WriteFileBytes(Utf8FromPath(path), png))
    throw FileError(Utf8FromPath(path) + ": cannot write the file (" + error.message() + ")");
  if (out)
    *out << "wrote " << Utf8FromPath(path) << ": " << what << ", " << pixels.Width() << " x "
         << pixels.Height() << " pixels\n";
}
} // namespace

void WriteEditorPng(Vantrix& plug, const std::filesystem::path& path, double scale,
                    double contentScale, const std::vector<int>& pressedKeys,
                    const std::optional<std::filesystem::path>& browseFolder, std::ostream* out)
{
  std::error_code folderError;
  if (browseFolder && !std::filesystem::is_directory(*browseFolder, folderError))
    throw FileError(Utf8FromPath(*browseFolder) + ": not a folder");
  const std::unique_ptr<IGraphics> editor = CreateEditor(plug, float(scale), float(contentScale));
  // Shown as the computer keyboard shows the notes it plays.
  for (int note : pressedKeys)
    ShowMidiOnKeyboard(*editor, IMidiMsg::Make(0, IMidiMsg::kNoteOn, 0, note, 127));
  if (browseFolder) BrowsePresetFolder(*editor, Utf8FromPath(*browseFolder));
  editor->DrawAll();
  WritePng(editor->Pixels(), path, "editor", out);
}

void WriteBackgroundPng(Vantrix& plug, const std::filesystem::path& path, double scale,
                        std::ostream* out)
{
  WritePng(DrawEditorBackground(plug, float(scale)), path, "background", out);
}

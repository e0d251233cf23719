#include "ui/vantrix_editor.h"

#include "plugin/vantrix.h"
#include "ui/computer_keyboard.h"
#include "ui/preset_browser_layout.h"
#include "ui/test_page_layout.h"
#include "ui/vx_seq_control.h"

std::unique_ptr<IGraphics> CreateEditor(Vantrix& plug, float drawScale, float screenScale)
{
  auto graphics =
      std::make_unique<IGraphics>(plug, kEditorWidth, kEditorHeight, drawScale, screenScale);
  IGraphics& g = *graphics;
  LayoutTestPage(g, plug);
  // The open browser's arrows and Escape come first; the letters play notes.
  g.SetKeyHandlerFunc(
      [&g, playNotes = ComputerKeyboardHandler(g, plug)](const IKeyPress& key, bool isUp)
      { return HandlePresetBrowserKey(g, key, isUp) || playNotes(key, isUp); });
  g.SetIdleFunc([&g, &plug] { UpdateSequencerDisplay(g, plug); });
  for (int i = 0; i < plug.NParams(); ++i)
    plug.SendValueToEditor(i, plug.GetParam(i)->NormalisedValue(), true);
  g.SetAllControlsDirty();
  return graphics;
}

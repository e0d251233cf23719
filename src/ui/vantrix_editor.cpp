#include "ui/vantrix_editor.h"

#include "plugin/vantrix.h"
#include "ui/computer_keyboard.h"
#include "ui/dependent_controls.h"
#include "ui/layout_editor.h"
#include "ui/parameter_readout.h"
#include "ui/preset_browser_layout.h"
#include "ui/vx_seq_control.h"

#include <memory>

namespace
{
constexpr const char* kOldVersionCaption = "Warning";
constexpr const char* kOldVersionText = "This song was created with an old version of Vantrix. "
                                        "Please use Vantrix v1.0.3 for full compatibility.";

/** Tells the user once that the song's state came from an old version. The flag outlives a
    closed editor, so a state loaded while none was open is reported when one opens. */
void ShowOldVersionWarning(IGraphics& g, Vantrix& plug)
{
  if (!plug.OldVersionFlag()) return;
  plug.ClearOldVersionFlag();
  g.ShowMessageBox(kOldVersionText, kOldVersionCaption);
}
} // namespace

std::unique_ptr<IGraphics> CreateEditor(Vantrix& plug, float drawScale, float screenScale)
{
  auto graphics =
      std::make_unique<IGraphics>(plug, kEditorWidth, kEditorHeight, drawScale, screenScale);
  IGraphics& g = *graphics;
  // Shared by the hover functions, the idle tick and the reactions to new values, all of which
  // live as long as the editor.
  auto readout = std::make_shared<ParameterReadout>(g, plug);
  LayoutEditor(g, plug, *readout);
  // The open browser's arrows and Escape come first; the letters play notes.
  g.SetKeyHandlerFunc(
      [&g, playNotes = ComputerKeyboardHandler(g, plug)](const IKeyPress& key, bool isUp)
      { return HandlePresetBrowserKey(g, key, isUp) || playNotes(key, isUp); });
  g.SetIdleFunc(
      [&g, &plug, readout]
      {
        UpdateSequencerDisplay(g, plug);
        ShowOldVersionWarning(g, plug);
        readout->OnIdleTick();
        if (plug.TakeDeferredRescale()) SetEditorScale(g, plug, plug.EditorScale(), false);
      });
  g.SetParamChangeFunc(
      [&g, &plug, readout](int index)
      {
        readout->OnParamChange(index);
        UpdateDependentControls(g, plug, index);
      });
  // Every control shows its value and every dependent control follows it.
  for (int i = 0; i < plug.NParams(); ++i)
    plug.SendValueToEditor(i, plug.GetParam(i)->NormalisedValue(), true);
  g.SetAllControlsDirty();
  return graphics;
}

void SetEditorScale(IGraphics& g, Vantrix& plug, float scale, bool save)
{
  plug.SetEditorScale(scale, save);
  g.Resize(kEditorWidth, kEditorHeight, scale);
}

#include "ui/vantrix_editor.h"

#include "plugin/plug_processor.h"
#include "ui/test_page_layout.h"

std::unique_ptr<IGraphics> CreateEditor(IPlugProcessor& plug, float drawScale, float screenScale)
{
  auto graphics =
      std::make_unique<IGraphics>(plug, kEditorWidth, kEditorHeight, drawScale, screenScale);
  LayoutTestPage(*graphics);
  for (int i = 0; i < plug.NParams(); ++i)
    plug.SendValueToEditor(i, plug.GetParam(i)->NormalisedValue(), true);
  graphics->SetAllControlsDirty();
  return graphics;
}

#pragma once
// The instrument's editor: a graphics context for a plug-in with its controls laid out and
// showing the parameters' current values, as the host's view and --editor-png open it.
//
// Thread contract: user-interface thread only.

#include "ui/igraphics.h"

#include <memory>

class Vantrix;

constexpr int kEditorWidth = 1080;
constexpr int kEditorHeight = 650;
/** Frames drawn per second while the editor is open. */
constexpr int kEditorFps = 60;
/** The zoom range of the editor. */
constexpr float kMinEditorScale = 0.7f;
constexpr float kMaxEditorScale = 2.0f;

/** The editor of plug at drawScale (the zoom) times screenScale (the screen's content scale):
    the layout attached, then every parameter's value pushed to the controls in index order;
    the computer keyboard plays plug through it, and every idle tick feeds its displays. */
std::unique_ptr<IGraphics> CreateEditor(Vantrix& plug, float drawScale, float screenScale);

/** Zooms g's editor to scale (its window and the host's view follow) and keeps scale as plug's
    editor zoom; save also writes it to the settings file, for every later editor. */
void SetEditorScale(IGraphics& g, Vantrix& plug, float scale, bool save);

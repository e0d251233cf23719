#pragma once
// The settings menu behind the button at the top right: the preset folder, the editor's size
// and whether the computer keyboard plays notes.
//
// Thread contract: user-interface thread only.

class IControl;
class IGraphics;
class IPopupMenu;
class Vantrix;

/** Shows the settings menu over button; the choice acts on plug and g. */
void OpenSettingsMenu(IGraphics& g, Vantrix& plug, IControl& button);
/** Carries out the choice of menu (the settings menu or its size submenu). */
void OnSettingsMenu(IGraphics& g, Vantrix& plug, const IPopupMenu& menu);

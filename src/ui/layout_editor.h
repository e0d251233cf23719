#pragma once
// The editor's layout function: the background and every control of the layout table attached
// in order, the readout on hover, the preset browser, the key handler and the readout group.
//
// Thread contract: user-interface thread only.

class IGraphics;
class ParameterReadout;
class Vantrix;

/** Registers the editor's three fonts under the ids its text styles name. */
void LoadEditorFonts(IGraphics& g);

/** Loads the fonts and pictures and attaches the editor's controls, which edit plug; hovering a
    bound control shows it in readout. */
void LayoutEditor(IGraphics& g, Vantrix& plug, ParameterReadout& readout);

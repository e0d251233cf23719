#pragma once
// The editor's test page: one control of every kind the editor uses, each bound to a real
// parameter, with the pictures and fonts of the final editor. It stands in for the full layout
// until that exists, and shows in one picture how every control kind draws at any zoom.

class IGraphics;
class Vantrix;

/** Loads the fonts and pictures and attaches the test page's controls, which edit plug. */
void LayoutTestPage(IGraphics& g, Vantrix& plug);

#pragma once
// Controls that follow other parameters: the name over an oscillator's shape knob says what the
// knob does for the chosen wave, the filter's second knob is drive or high-pass by filter type,
// a rate knob gives way to its tempo-synced twin, and the delay's slider names follow its type.
// Whatever changed the parameter (the user, the host, a preset, a restored state), the editor
// reacts the same way, so the controls always agree with the sound.
//
// Thread contract: user-interface thread only.

class IGraphics;
class IPlugProcessor;

/** Relabels and shows or hides the controls that depend on parameter index, from its current
    value in plug; a parameter nothing depends on changes nothing. */
void UpdateDependentControls(IGraphics& g, const IPlugProcessor& plug, int index);

#pragma once
// The open editor as the processor side sees it: where parameter values and MIDI messages meant
// for the editor's controls go. The editor registers itself while its window exists.
//
// Thread contract: user-interface thread only.

#include "plugin/imidi_msg.h"

class IEditorSink
{
public:
  /** Every control bound to parameter index shows normalised (outside any user gesture). */
  virtual void SendValueToControls(int index, double normalised) = 0;
  /** Every control that takes MIDI sees msg (the on-screen keyboard lights played keys). */
  virtual void SendMidiToControls(const IMidiMsg& msg) = 0;
  /** Parameter index holds a new value, whatever its source, and its controls show it: the
      editor's reactions to it (labels, controls that apply only to some values). */
  virtual void OnParamChangeUI(int index) = 0;
  /** Every idle tick, after the MIDI for the controls: the editor's own periodic duties. */
  virtual void OnIdleTick() = 0;

protected:
  ~IEditorSink() = default;
};

#pragma once
// A headless editor for tests: a real instrument whose reports to the host are recorded, a
// graphics context without a window, and a platform that records what a window would show.

#include "plugin/plug_processor.h"
#include "plugin/vantrix.h"
#include "ui/igraphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/** Pointer modifiers with one button or key held. */
inline IMouseMod WithMod(bool IMouseMod::*field)
{
  IMouseMod mod;
  mod.*field = true;
  return mod;
}
inline const IMouseMod kLeft = WithMod(&IMouseMod::L);
inline const IMouseMod kRight = WithMod(&IMouseMod::R);
inline const IMouseMod kAlt = WithMod(&IMouseMod::A);
inline const IMouseMod kFine = WithMod(&IMouseMod::C);

inline IKeyPress Key(int vk)
{
  IKeyPress key;
  key.VK = vk;
  return key;
}

/** The host's side of parameter edits, as text lines: "begin 2", "perform 2 0.5", "end 2". */
class RecordingHost : public IPlugHostReporter
{
public:
  void BeginEdit(int index) override { calls.push_back("begin " + std::to_string(index)); }
  void PerformEdit(int index, double normalised) override
  {
    calls.push_back("perform " + std::to_string(index));
    performed.push_back(normalised);
  }
  void EndEdit(int index) override { calls.push_back("end " + std::to_string(index)); }
  void UpdateHostParam(int /*index*/, double /*normalised*/) override {}

  std::vector<std::string> calls;
  std::vector<double> performed;
};

/** What a window would have been asked to do. */
class RecordingPlatform : public IGraphicsPlatform
{
public:
  void HideMouseCursor(bool hide, bool lock) override
  {
    cursorHidden = hide;
    cursorLocked = lock;
  }
  void ShowPopupMenu(IPopupMenu& menu, const IRECT& /*bounds*/) override { shownMenu = &menu; }
  void ShowTextEntry(const IRECT& /*bounds*/, const IText& /*style*/,
                     const std::string& text) override
  {
    textEntry = text;
  }
  bool PopupHostContextMenu(int index, float /*x*/, float /*y*/) override
  {
    contextMenuParams.push_back(index);
    return true;
  }
  void OnGraphicsResized(int deviceWidth, int deviceHeight) override
  {
    resizedTo = {deviceWidth, deviceHeight};
  }
  void ShowMessageBox(const std::string& text, const std::string& caption) override
  {
    messageBoxes.push_back({caption, text});
  }

  bool cursorHidden = false;
  bool cursorLocked = false;
  IPopupMenu* shownMenu = nullptr;
  std::string textEntry;
  std::vector<int> contextMenuParams;
  std::pair<int, int> resizedTo;
  /** Caption and text of every message box, in order. */
  std::vector<std::pair<std::string, std::string>> messageBoxes;
};

/** The instrument, recording the MIDI its processing takes in (the editor's notes among it). */
class MidiRecordingVantrix : public Vantrix
{
public:
  // Preferences in memory only: a test never touches the user's settings file.
  MidiRecordingVantrix() : Vantrix(std::string_view()) {}
  void ProcessMidiMsg(const IMidiMsg& msg) override
  {
    processed.push_back(msg);
    Vantrix::ProcessMidiMsg(msg);
  }

  std::vector<IMidiMsg> processed;
};

/** A message as text: "on 60 127", "off 60 0", "cc 1 64", "bend 8192", "other". */
inline std::string Describe(const IMidiMsg& msg)
{
  const std::string data = std::to_string(msg.mData1) + " " + std::to_string(msg.mData2);
  switch (msg.StatusKind())
  {
  case IMidiMsg::kNoteOn:
    return "on " + data;
  case IMidiMsg::kNoteOff:
    return "off " + data;
  case IMidiMsg::kControlChange:
    return "cc " + data;
  case IMidiMsg::kPitchWheel:
    return "bend " + std::to_string(msg.mData2 * 128 + msg.mData1);
  default:
    return "other";
  }
}

class EditorFixture : public testing::Test
{
protected:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 650;

  EditorFixture()
  {
    plug->SetHostReporter(&host);
    graphics.SetPlatform(&platform);
  }
  ~EditorFixture() override { plug->SetHostReporter(nullptr); }

  /** Attaches control and shows the bound parameter's current value in it. */
  template <class T>
  T* Attach(std::unique_ptr<T> control)
  {
    T* attached = graphics.AttachControl(std::move(control));
    if (const IParam* param = attached->GetParam())
      attached->SetValueFromDelegate(param->NormalisedValue());
    return attached;
  }

  /** A press, moves by (dx, dy) in steps of at most one pixel, and the release. */
  void Drag(float x, float y, float dx, float dy, IMouseMod mod = {})
  {
    mod.L = true;
    graphics.OnMouseDown(x, y, mod);
    const int steps = int(std::max(std::abs(dx), std::abs(dy)));
    for (int i = 1; i <= steps; ++i)
      graphics.OnMouseMove(x + dx * float(i) / float(steps), y + dy * float(i) / float(steps), mod);
    graphics.OnMouseUp(x + dx, y + dy, mod);
  }

  void Click(float x, float y, IMouseMod mod = {})
  {
    mod.L = true;
    graphics.OnMouseDown(x, y, mod);
    graphics.OnMouseUp(x, y, mod);
  }

  /** What the editor sent the processor since the last call, as the next block takes it in. */
  std::vector<std::string> MidiFromEditor()
  {
    plug->ProcessMidiFromEditor();
    std::vector<std::string> sent;
    for (const IMidiMsg& msg : plug->processed)
      sent.push_back(Describe(msg));
    plug->processed.clear();
    return sent;
  }

  double Normalised(int index) const { return plug->GetParam(index)->NormalisedValue(); }
  double Real(int index) const { return plug->GetParam(index)->Value(); }

  std::unique_ptr<MidiRecordingVantrix> plug = std::make_unique<MidiRecordingVantrix>();
  RecordingHost host;
  RecordingPlatform platform;
  IGraphics graphics{*plug, kWidth, kHeight};
};

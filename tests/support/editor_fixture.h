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

  bool cursorHidden = false;
  bool cursorLocked = false;
  IPopupMenu* shownMenu = nullptr;
  std::string textEntry;
  std::vector<int> contextMenuParams;
  std::pair<int, int> resizedTo;
};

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

  double Normalised(int index) const { return plug->GetParam(index)->NormalisedValue(); }
  double Real(int index) const { return plug->GetParam(index)->Value(); }

  // Preferences in memory only: a test never touches the user's settings file.
  std::unique_ptr<Vantrix> plug = std::make_unique<Vantrix>(std::string_view());
  RecordingHost host;
  RecordingPlatform platform;
  IGraphics graphics{*plug, kWidth, kHeight};
};

// vantrix-editor-bench: the editor as the user meets it, timed on any system (no benchmark
// library, so the Windows build has it too): a whole frame at zoom 1 and 2, one knob turned (what
// each step of a drag costs), and opening the editor up to its first frame, headless and in a
// real window when a display is there. Each figure is the median of many runs.

#include "engine/param_ids.h"
#include "platform/test_desktop.h"
#include "plugin/vantrix.h"
#include "ui/editor_window.h"
#include "ui/vantrix_editor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

/** Median and best of runs calls of step, in milliseconds. */
void Report(const char* what, float zoom, int runs, const std::function<void()>& step)
{
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i)
  {
    const Clock::time_point start = Clock::now();
    step();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-34s zoom %.1f: median %8.3f ms, best %8.3f ms (%d runs)\n", what, double(zoom),
              ms[ms.size() / 2], ms.front(), runs);
}

class NoHost final : public EditorHost
{
  bool PopupHostContextMenu(int, int, int) override { return false; }
  void OnEditorResized(int, int) override {}
};
} // namespace

int main()
{
  Vantrix plug{std::string_view()};
  for (float zoom : {1.0f, 2.0f})
  {
    const auto editor = CreateEditor(plug, zoom, 1.0f);
    Report("full frame", zoom, 60, [&] { editor->DrawAll(); });
    double value = 0.0;
    Report("one knob turned (knob and caption)", zoom, 500,
           [&]
           {
             value = value < 1.0 ? value + 0.01 : 0.0;
             plug.SendValueToEditor(kFilterCutoff, value, true);
             editor->Draw();
           });
  }
  for (float zoom : {1.0f, 2.0f})
    Report("open headless, first frame", zoom, 20,
           [&]
           {
             const auto editor = CreateEditor(plug, zoom, 1.0f);
             editor->DrawAll();
           });

  const std::unique_ptr<TestDesktop> desktop = TestDesktop::Open();
  if (!desktop)
  {
    std::printf("open in a window: no display\n");
    return 0;
  }
  NoHost host;
  void* parent = desktop->CreateParentWindow(2 * kEditorWidth, 2 * kEditorHeight);
  for (float zoom : {1.0f, 2.0f})
    Report("open in a window, first frame", zoom, 20,
           [&]
           {
             // The window made, the first frame drawn and handed to the system.
             const auto editor = EditorWindow::Open(parent, plug, zoom, 1.0f, host);
             desktop->Sync();
           });
  desktop->DestroyParentWindow(parent);
  return 0;
}

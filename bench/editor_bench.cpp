// The editor as the user meets it: a whole frame of the editor at zoom 1 and 2, one knob turned
// (what a drag costs per frame), and opening the editor up to its first frame, headless and in a
// real window when a display is there.

#include "engine/param_ids.h"
#include "plugin/vantrix.h"
#include "ui/editor_window.h"
#include "ui/vantrix_editor.h"

#include "platform/test_desktop.h"

#include <benchmark/benchmark.h>

namespace
{
float Zoom(const benchmark::State& state)
{
  return float(state.range(0)) / 10.0f;
}

void BM_EditorFullFrame(benchmark::State& state)
{
  Vantrix plug{std::string_view()};
  const auto editor = CreateEditor(plug, Zoom(state), 1.0f);
  for (auto _ : state)
  {
    editor->DrawAll();
    benchmark::DoNotOptimize(editor->Pixels().Data());
  }
}
BENCHMARK(BM_EditorFullFrame)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_EditorKnobTurn(benchmark::State& state)
{
  Vantrix plug{std::string_view()};
  const auto editor = CreateEditor(plug, Zoom(state), 1.0f);
  editor->DrawAll();
  double value = 0.0;
  for (auto _ : state)
  {
    value = value < 1.0 ? value + 0.01 : 0.0;
    // The knob and the caption of its value, as one step of a drag redraws them.
    plug.SendValueToEditor(kFilterCutoff, value, true);
    benchmark::DoNotOptimize(editor->Draw());
  }
}
BENCHMARK(BM_EditorKnobTurn)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_EditorOpenHeadless(benchmark::State& state)
{
  Vantrix plug{std::string_view()};
  for (auto _ : state)
  {
    const auto editor = CreateEditor(plug, Zoom(state), 1.0f);
    editor->DrawAll();
    benchmark::DoNotOptimize(editor->Pixels().Data());
  }
}
BENCHMARK(BM_EditorOpenHeadless)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

class NoHost final : public EditorHost
{
  bool PopupHostContextMenu(int, int, int) override { return false; }
  void OnEditorResized(int, int) override {}
};

void BM_EditorOpenWindow(benchmark::State& state)
{
  const std::unique_ptr<TestDesktop> desktop = TestDesktop::Open();
  if (!desktop)
  {
    state.SkipWithError("no display");
    return;
  }
  Vantrix plug{std::string_view()};
  NoHost host;
  void* parent = desktop->CreateParentWindow(2 * kEditorWidth, 2 * kEditorHeight);
  for (auto _ : state)
  {
    // The window made, the first frame drawn and handed to the server.
    const auto editor = EditorWindow::Open(parent, plug, Zoom(state), 1.0f, host);
    desktop->Sync();
    benchmark::DoNotOptimize(editor.get());
  }
  desktop->DestroyParentWindow(parent);
}
BENCHMARK(BM_EditorOpenWindow)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

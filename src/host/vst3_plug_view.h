#pragma once
// Vst3PlugView: the editor as the host sees it, an IPlugView with content-scale support. It
// opens the editor's window as a child of the host's window ("X11EmbedWindowID" on Linux,
// "HWND" on Windows), drives it from the host's run loop on Linux (the window's events and a
// 60-per-second frame timer; the plug-in's idle tick moves there too while the view is open),
// and asks the host's frame for a new size when the editor's changes.
//
// Thread contract: the host's user-interface thread; reference counting on any thread.

#include "host/com_support.h"
#include "host/vst3/vst3_host_interfaces.h"
#include "host/vst3/vst3_view.h"
#include "ui/editor_window.h"

#include <memory>

class Vst3Plugin;
class Vantrix;

class Vst3PlugView final : public vst3::IPlugView,
                           public vst3::IPlugViewContentScaleSupport,
                           private EditorHost
{
public:
  /** The smallest and largest editor the host may ask for (half and double size). */
  static constexpr int kMinWidth = 540;
  static constexpr int kMinHeight = 325;
  static constexpr int kMaxWidth = 2160;
  static constexpr int kMaxHeight = 1300;

  /** A view of plugin's editor; holds a reference to plugin. */
  Vst3PlugView(Vst3Plugin& plugin, Vantrix& plug);

  // FUnknown (any thread).
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  // IPlugView (UI thread).
  vst3::tresult VST3_CALL isPlatformTypeSupported(vst3::FIDString type) override;
  vst3::tresult VST3_CALL attached(void* parent, vst3::FIDString type) override;
  vst3::tresult VST3_CALL removed() override;
  vst3::tresult VST3_CALL onWheel(float distance) override;
  vst3::tresult VST3_CALL onKeyDown(vst3::char16 key, vst3::int16 keyCode,
                                    vst3::int16 modifiers) override;
  vst3::tresult VST3_CALL onKeyUp(vst3::char16 key, vst3::int16 keyCode,
                                  vst3::int16 modifiers) override;
  vst3::tresult VST3_CALL getSize(vst3::ViewRect* size) override;
  vst3::tresult VST3_CALL onSize(vst3::ViewRect* newSize) override;
  vst3::tresult VST3_CALL onFocus(vst3::TBool state) override;
  vst3::tresult VST3_CALL setFrame(vst3::IPlugFrame* frame) override;
  vst3::tresult VST3_CALL canResize() override;
  vst3::tresult VST3_CALL checkSizeConstraint(vst3::ViewRect* rect) override;

  // IPlugViewContentScaleSupport (UI thread).
  vst3::tresult VST3_CALL setContentScaleFactor(vst3::ScaleFactor factor) override;

private:
  class RunLoopHandler;

  ~Vst3PlugView();

  // EditorHost.
  bool PopupHostContextMenu(int index, int x, int y) override;
  void OnEditorResized(int width, int height) override;

  /** The editor's size in device pixels at the current zoom and content scale. */
  vst3::ViewRect CurrentSize() const;
  /** True for a host whose editor opens at 100 % and is zoomed at the first idle tick. */
  bool DefersZoom() const;
  /** The zoom the editor opens with. */
  float OpeningScale() const;
  void StartRunLoop();
  void StopRunLoop();
  bool DeliverHostKey(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers, bool isUp);

  ComRefCount mRefs;
  Vst3Plugin& mPlugin;
  Vantrix& mPlug;
  ComPtr<vst3::IPlugFrame> mFrame;
  ComPtr<vst3::IRunLoop> mRunLoop;
  RunLoopHandler* mHandler = nullptr;
  std::unique_ptr<EditorWindow> mEditor;
  float mContentScale = 0.0f; // 0 until the host sets one: the screen's own then
  vst3::ViewRect mRect{};
};

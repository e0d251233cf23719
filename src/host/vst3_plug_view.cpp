#include "host/vst3_plug_view.h"

#include "host/host_detection.h"
#include "host/vst3_plugin.h"
#include "host/vst3_strings.h"
#include "plugin/vantrix.h"
#include "ui/vantrix_editor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

using namespace vst3;

namespace
{
// The editor draws 60 frames a second.
constexpr TimerInterval kFrameIntervalMs = 1000 / kEditorFps;

/** The Windows virtual key of a VST3 virtual key code (the published numbering from 1: back,
    tab, clear, return, pause, escape, space, next, end, home, left, up, right, down, page up,
    page down, select, print, enter, snapshot, insert, delete); 0 for others. */
int VirtualKeyFromVst3(int16 keyCode)
{
  constexpr int kKeys[] = {0,  8,  9,  0,  13, 0, 27, 32, 34, 35, 36, 37,
                           38, 39, 40, 33, 34, 0, 0,  13, 0,  45, 46};
  return keyCode > 0 && keyCode < int16(std::size(kKeys)) ? kKeys[keyCode] : 0;
}

bool IsPlatformType(FIDString type)
{
#if VST3_PLATFORM_WINDOWS
  return type && std::strcmp(type, kPlatformTypeHWND) == 0;
#else
  return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0;
#endif
}
} // namespace

/** The COM object the host's run loop calls: window events and frames, until detached. */
class Vst3PlugView::RunLoopHandler final : public IEventHandler, public ITimerHandler
{
public:
  explicit RunLoopHandler(EditorWindow& editor) : mEditor(&editor) {}

  tresult VST3_CALL queryInterface(const TUID iid, void** obj) override
  {
    if (!obj) return kInvalidArgument;
    void* found = nullptr;
    if (SameUid(iid, FUnknown::iid) || SameUid(iid, IEventHandler::iid))
      found = static_cast<IEventHandler*>(this);
    else if (SameUid(iid, ITimerHandler::iid))
      found = static_cast<ITimerHandler*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    addRef();
    return kResultOk;
  }
  uint32 VST3_CALL addRef() override { return mRefs.AddRef(); }
  uint32 VST3_CALL release() override
  {
    const uint32 count = mRefs.Release();
    if (count == 0) delete this;
    return count;
  }

  /** UI thread: the window's connection has events. */
  void VST3_CALL onFDIsSet(FileDescriptor) override
  {
    if (mEditor) mEditor->ProcessEvents();
  }
  /** UI thread: one frame. */
  void VST3_CALL onTimer() override
  {
    if (mEditor) mEditor->OnFrame();
  }
  void Detach() { mEditor = nullptr; }

private:
  ~RunLoopHandler() = default;

  ComRefCount mRefs;
  EditorWindow* mEditor;
};

Vst3PlugView::Vst3PlugView(Vst3Plugin& plugin, Vantrix& plug) : mPlugin(plugin), mPlug(plug)
{
  mPlugin.addRef();
  mRect = CurrentSize();
}

Vst3PlugView::~Vst3PlugView()
{
  removed();
  mPlugin.release();
}

tresult Vst3PlugView::queryInterface(const TUID iid, void** obj)
{
  if (!obj) return kInvalidArgument;
  void* found = nullptr;
  if (SameUid(iid, FUnknown::iid) || SameUid(iid, IPlugView::iid))
    found = static_cast<IPlugView*>(this);
  else if (SameUid(iid, IPlugViewContentScaleSupport::iid))
    found = static_cast<IPlugViewContentScaleSupport*>(this);
  *obj = found;
  if (!found) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 Vst3PlugView::addRef()
{
  return mRefs.AddRef();
}

uint32 Vst3PlugView::release()
{
  const uint32 count = mRefs.Release();
  if (count == 0) delete this;
  return count;
}

tresult Vst3PlugView::isPlatformTypeSupported(FIDString type)
{
  return IsPlatformType(type) ? kResultTrue : kResultFalse;
}

ViewRect Vst3PlugView::CurrentSize() const
{
  if (mEditor)
  {
    const PixelBuffer& pixels = mEditor->Graphics().Pixels();
    return {0, 0, pixels.Width(), pixels.Height()};
  }
  const float content = mContentScale > 0.0f ? mContentScale : 1.0f;
  const float scale = OpeningScale() * content;
  return {0, 0, int32(std::lround(kEditorWidth * scale)),
          int32(std::lround(kEditorHeight * scale))};
}

bool Vst3PlugView::DefersZoom() const
{
  return mPlug.GetHost() == kHostAbletonLive;
}

float Vst3PlugView::OpeningScale() const
{
  return DefersZoom() ? 1.0f : mPlug.EditorScale();
}

tresult Vst3PlugView::attached(void* parent, FIDString type)
{
  if (!parent || !IsPlatformType(type)) return kInvalidArgument;
  if (mEditor) return kResultFalse;
  return GuardedCall(
      [&]
      {
        // Live takes no new size from a view it has not shown yet: its editor opens at 100 %
        // and takes the user's zoom at the first idle tick.
        if (DefersZoom()) mPlug.RequestDeferredRescale();
        mEditor = EditorWindow::Open(parent, mPlug, OpeningScale(), mContentScale, *this);
        if (!mEditor) return kResultFalse;
        mRect = CurrentSize();
        StartRunLoop();
        return kResultOk;
      });
}

tresult Vst3PlugView::removed()
{
  if (!mEditor) return kResultFalse;
  StopRunLoop();
  mEditor.reset();
  return kResultOk;
}

void Vst3PlugView::StartRunLoop()
{
  if (!mRunLoop || mEditor->Window().EventFd() < 0) return;
  mHandler = new RunLoopHandler(*mEditor);
  mRunLoop->registerEventHandler(mHandler, mEditor->Window().EventFd());
  mRunLoop->registerTimer(mHandler, kFrameIntervalMs);
  // The idle tick runs beside the editor on the user-interface thread from now on.
  mPlugin.UseEditorRunLoop(mRunLoop);
}

void Vst3PlugView::StopRunLoop()
{
  if (!mHandler) return;
  mPlugin.UseEditorRunLoop({});
  mRunLoop->unregisterTimer(mHandler);
  mRunLoop->unregisterEventHandler(mHandler);
  mHandler->Detach();
  mHandler->release();
  mHandler = nullptr;
}

tresult Vst3PlugView::onWheel(float distance)
{
  if (!mEditor) return kResultFalse;
  mEditor->OnHostWheel(distance);
  return kResultTrue;
}

bool Vst3PlugView::DeliverHostKey(char16 key, int16 keyCode, int16 modifiers, bool isUp)
{
  if (!mEditor) return false;
  KeyEvent event;
  event.vk = VirtualKeyFromVst3(keyCode);
  if (event.vk == 0 && key >= u'a' && key <= u'z') event.vk = 'A' + (key - u'a');
  if (event.vk == 0 && ((key >= u'A' && key <= u'Z') || (key >= u'0' && key <= u'9')))
    event.vk = key;
  if (key >= 0x20) event.utf8 = Utf8FromUtf16(&key, 1);
  event.shift = (modifiers & kShiftKey) != 0;
  event.alt = (modifiers & kAlternateKey) != 0;
  event.control = (modifiers & (kControlKey | kCommandKey)) != 0;
  return mEditor->OnHostKey(event, isUp);
}

tresult Vst3PlugView::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
  return DeliverHostKey(key, keyCode, modifiers, false) ? kResultTrue : kResultFalse;
}

tresult Vst3PlugView::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
  return DeliverHostKey(key, keyCode, modifiers, true) ? kResultTrue : kResultFalse;
}

tresult Vst3PlugView::getSize(ViewRect* size)
{
  if (!size) return kInvalidArgument;
  *size = mEditor ? mRect : CurrentSize();
  return kResultOk;
}

tresult Vst3PlugView::onSize(ViewRect* newSize)
{
  if (!newSize) return kInvalidArgument;
  // The editor keeps its own size; the host's rectangle is remembered for getSize.
  mRect = *newSize;
  return kResultOk;
}

tresult Vst3PlugView::onFocus(TBool /*state*/)
{
  return kResultOk;
}

tresult Vst3PlugView::setFrame(IPlugFrame* frame)
{
  mFrame = ComPtr<IPlugFrame>::Share(frame);
  mRunLoop = QueryComInterface<IRunLoop>(frame);
  return kResultOk;
}

tresult Vst3PlugView::canResize()
{
  return kResultFalse;
}

tresult Vst3PlugView::checkSizeConstraint(ViewRect* rect)
{
  if (!rect) return kInvalidArgument;
  rect->right = rect->left + std::clamp(rect->getWidth(), kMinWidth, kMaxWidth);
  rect->bottom = rect->top + std::clamp(rect->getHeight(), kMinHeight, kMaxHeight);
  return kResultOk;
}

tresult Vst3PlugView::setContentScaleFactor(ScaleFactor factor)
{
  if (!(factor > 0.0f)) return kInvalidArgument;
  mContentScale = factor;
  if (mEditor) mEditor->SetScreenScale(factor);
  return kResultOk;
}

bool Vst3PlugView::PopupHostContextMenu(int index, int x, int y)
{
  const ComPtr<IComponentHandler3> handler =
      QueryComInterface<IComponentHandler3>(mPlugin.ComponentHandler());
  if (!handler) return false;
  const ParamID id = ParamID(index);
  IContextMenu* menu = handler->createContextMenu(this, &id);
  if (!menu) return false;
  menu->popup(x, y);
  menu->release();
  return true;
}

void Vst3PlugView::OnEditorResized(int width, int height)
{
  ViewRect rect{0, 0, width, height};
  if (rect.right == mRect.getWidth() && rect.bottom == mRect.getHeight()) return;
  mRect = rect;
  if (mFrame) mFrame->resizeView(this, &rect);
}

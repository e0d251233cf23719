#pragma once
// IGraphics: the graphics context of one open editor. It holds the tree of controls, loads the
// fonts and pictures they draw, draws dirty controls into a pixel buffer through the drawing
// engine, and delivers mouse and keyboard input to them. It knows no window: a window layer
// feeds it events and shows its pixels, and a headless context (tests, --editor-png) works the
// same without one.
//
// Coordinates everywhere are unscaled editor pixels; the pixel buffer is the editor's size
// times the backing scale, which is the zoom (draw scale) times the screen's content scale.
//
// Thread contract: user-interface thread only.

#include "graphics/canvas.h"
#include "graphics/pixel_buffer.h"
#include "plugin/editor_sink.h"
#include "ui/icontrol.h"
#include "ui/igraphics_platform.h"
#include "ui/ipicture.h"
#include "ui/ipopup_menu.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IPlugProcessor;

/** The editor-wide key handler: (key, isUp) -> handled. */
using IKeyHandlerFunc = std::function<bool(const IKeyPress& key, bool isUp)>;

class IGraphics final : public IEditorSink
{
public:
  static constexpr float kMinDrawScale = 0.5f;
  static constexpr float kMaxDrawScale = 4.0f;

  /** A context of width x height unscaled pixels; delegate receives the controls' edits. The
      context registers itself as delegate's editor until it is destroyed. */
  IGraphics(IPlugProcessor& delegate, int width, int height, float drawScale = 1.0f,
            float screenScale = 1.0f);
  ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IPlugProcessor& GetDelegate() const { return mDelegate; }
  /** Where pointer hiding, menus, text entry and host requests go (null: headless). */
  void SetPlatform(IGraphicsPlatform* platform) { mPlatform = platform; }

  // Resources, found by file name among the module's embedded files.
  /** Registers an embedded font under fontId. */
  bool LoadFont(std::string_view fontId, std::string_view fileName);
  /** A PNG; targetScale 0 takes the stored version nearest the backing scale ("name@2x.png" is
      the double-size one). Invalid when absent. */
  IBitmap LoadBitmap(std::string_view fileName, int states = 1, bool framesAreHorizontal = false,
                     int targetScale = 0);
  /** An SVG picture; invalid when absent. */
  ISVG LoadSVG(std::string_view fileName);

  // The control tree.
  /** Appends control (drawn after and hit before all earlier ones), calls its OnInit and then
      OnAttached; returns it. */
  template <class T>
  T* AttachControl(std::unique_ptr<T> control, int tag = IControl::kNoTag,
                   std::string_view group = {})
  {
    T* attached = control.get();
    Attach(std::move(control), tag, group);
    return attached;
  }
  /** The background bitmap as the first control, ignoring the mouse. */
  IControl* AttachBackground(std::string_view fileName);
  IControl* GetControlWithTag(int tag) const;
  void ForControlInGroup(std::string_view group, const std::function<void(IControl&)>& func);
  void ForAllControls(const std::function<void(IControl&)>& func);
  void SetAllControlsDirty();
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int index) const { return mControls[std::size_t(index)].get(); }
  void SetKeyHandlerFunc(IKeyHandlerFunc func) { mKeyHandler = std::move(func); }
  /** What the editor does at every idle tick of its plug-in (20 ms). */
  void SetIdleFunc(std::function<void()> func) { mIdleFunc = std::move(func); }
  /** What the editor does when a parameter has a new value (see IEditorSink). */
  void SetParamChangeFunc(std::function<void(int index)> func)
  {
    mParamChangeFunc = std::move(func);
  }
  /** Pointer-over tracking; without it no control receives OnMouseOver or OnMouseOut. */
  void EnableMouseOver(bool enable) { mMouseOverEnabled = enable; }

  // Geometry.
  IRECT GetBounds() const { return IRECT(0, 0, float(mWidth), float(mHeight)); }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  /** Draw scale times screen scale: device pixels per editor pixel. */
  float GetBackingScale() const { return mDrawScale * mScreenScale; }
  /** Re-creates the contents at width x height times scale; control rectangles stay. */
  void Resize(int width, int height, float drawScale);
  /** The screen's content scale (from the host or the monitor). */
  void SetScreenScale(float scale);

  // Drawing, called by controls from Draw (clipped to the control being drawn).
  void DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* blend = nullptr);
  void DrawRotatedSVG(const ISVG& svg, float cx, float cy, float width, float height,
                      float angleDegrees, const IBlend* blend = nullptr);
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* blend = nullptr);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2,
                const IBlend* blend = nullptr, float thickness = 1.0f);
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr,
                float thickness = 1.0f);
  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius,
                     const IBlend* blend = nullptr);
  void FillEllipse(const IColor& color, float cx, float cy, float rx, float ry,
                   const IBlend* blend = nullptr);
  void FillConvexPolygon(const IColor& color, const float* x, const float* y, int count,
                         const IBlend* blend = nullptr);
  /** The bounds the string would occupy when drawn in bounds. */
  IRECT MeasureText(const IText& text, std::string_view str, const IRECT& bounds) const;
  void DrawText(const IText& text, std::string_view str, const IRECT& bounds,
                const IBlend* blend = nullptr);

  // Frames.
  /** True when some control needs drawing. */
  bool IsDirty() const;
  /** Draws every dirty or animating control, and whatever lies under it, clipped to its
      rectangle; returns the device rectangles that changed (empty when nothing did). */
  std::vector<PixelRect> Draw();
  /** Draws everything. */
  void DrawAll();
  const PixelBuffer& Pixels() const { return mPixels; }
  /** Milliseconds on the context's clock (animations). */
  double NowMs() const;
  /** Replaces the clock (tests). */
  void SetClock(std::function<double()> msNow) { mClock = std::move(msNow); }

  // Input, from the window layer or a test.
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  /** A pointer move: a drag while a control has the mouse captured, otherwise hover. */
  void OnMouseMove(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  /** The pointer left the window. */
  void OnMouseOut();
  /** A key with the pointer at (x, y); false when no one handled it (it goes to the host). */
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  bool OnKeyUp(float x, float y, const IKeyPress& key);
  /** The control that has the mouse captured, or null. */
  IControl* GetCapturedControl() const { return mCaptured; }
  /** The hit control at (x, y): the last attached that is shown, takes the mouse and contains
      the point; null when none. */
  IControl* GetMouseControl(float x, float y) const;

  // Services for controls.
  /** Hides the pointer (and keeps it in place while locked) or shows it again. */
  void HideMouseCursor(bool hide = true, bool lock = true);
  /** A menu of a list parameter's entries, or a text entry for a number, over bounds. */
  void PromptUserInput(IControl& control, const IRECT& bounds);
  /** Shows menu at bounds for control; the choice goes to the menu's completion function and
      then to control's OnPopupMenuSelection. */
  void CreatePopupMenu(IControl& control, std::unique_ptr<IPopupMenu> menu, const IRECT& bounds);
  /** The save dialog (see IGraphicsPlatform::PromptForFile); a headless context shows none. */
  void PromptForFile(const std::string& fileName, const std::string& folder,
                     const std::string& extension, IFileDialogCompletion completion);
  /** The folder picker, titled "Choose a Directory"; a headless context shows none. */
  void PromptForDirectory(const std::string& folder, IFileDialogCompletion completion);
  void ShowMessageBox(const std::string& text, const std::string& caption);
  /** The popup menu now showing, or null. */
  IPopupMenu* GetPopupMenu() const { return mMenu.get(); }
  /** The control being text-edited, or null. */
  const IControl* GetTextEntryControl() const { return mTextEntryControl; }
  /** From the window layer: the menu closed; menuWithChoice is the (sub)menu holding the chosen
      item, null when closed without a choice. */
  void OnPopupMenuClosed(IPopupMenu* menuWithChoice);
  /** From the window layer: the text entry closed; text is null when cancelled. */
  void OnTextEntryClosed(const std::string* text);
  /** The area r needs painting again at the next frame. */
  void InvalidateRect(const IRECT& r);

  // IEditorSink.
  void SendValueToControls(int index, double normalised) override;
  void SendMidiToControls(const IMidiMsg& msg) override;
  void OnParamChangeUI(int index) override;
  void OnIdleTick() override;

private:
  void Attach(std::unique_ptr<IControl> control, int tag, std::string_view group);
  void ResizePixels();
  /** The device rectangle a control rectangle occupies. */
  PixelRect DeviceRect(const IRECT& r) const;
  void DrawRegion(const PixelRect& region);
  /** Brings the pointer-over state up to date for the pointer at (x, y). */
  void UpdateMouseOver(float x, float y, const IMouseMod& mod);
  /** Delivers a press (or double click) and captures the control. */
  void PressControl(IControl& control, float x, float y, const IMouseMod& mod, bool doubleClick);
  /** The captured control's release: OnMouseUp, then the end of its gesture. */
  void ReleaseCapture(float x, float y, const IMouseMod& mod);
  IControl* KeyTarget(float x, float y) const;
  /** change, reported to the host as one gesture on control's parameter (if it has one). */
  void AsGesture(IControl& control, const std::function<void()>& change);
  const IBlend& BlendOrDefault(const IBlend* blend) const;

  IPlugProcessor& mDelegate;
  IGraphicsPlatform* mPlatform = nullptr;
  int mWidth;
  int mHeight;
  float mDrawScale;
  float mScreenScale;
  PixelBuffer mPixels;
  std::unique_ptr<Canvas> mCanvas;
  std::vector<std::unique_ptr<IControl>> mControls;
  std::vector<IRECT> mInvalid;
  bool mAllInvalid = true;
  IControl* mBackground = nullptr;
  IControl* mCaptured = nullptr;
  IControl* mMouseOver = nullptr;
  float mLastX = 0.0f;
  float mLastY = 0.0f;
  bool mMouseOverEnabled = false;
  IKeyHandlerFunc mKeyHandler;
  std::function<void()> mIdleFunc;
  std::function<void(int index)> mParamChangeFunc;
  std::unique_ptr<IPopupMenu> mMenu;
  IControl* mMenuControl = nullptr;
  IControl* mTextEntryControl = nullptr;
  std::function<double()> mClock;
};

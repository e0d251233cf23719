#pragma once
// IControl: the base of every editor control. A control has a rectangle in unscaled editor
// pixels, one value slot (a normalised value, optionally bound to a parameter), a text style,
// a blend, and flags; the graphics context delivers input to it and asks it to draw itself
// when it is dirty. The base behaviour described with each operation is what controls inherit.
//
// Thread contract: user-interface thread only.

#include "graphics/iblend.h"
#include "graphics/irect.h"
#include "graphics/itext.h"
#include "plugin/imidi_msg.h"
#include "ui/imouse_key.h"

#include <functional>
#include <string>

class IGraphics;
class IParam;
class IPopupMenu;
class IControl;

using IActionFunction = std::function<void(IControl&)>;
/** Called every frame while the control animates. */
using IAnimationFunction = std::function<void(IControl&)>;

enum class EDirection
{
  Vertical = 0,
  Horizontal = 1,
};

class IControl
{
public:
  static constexpr int kNoParameter = -1;
  static constexpr int kNoTag = -1;
  /** A disabled control draws at this weight. */
  static constexpr float kDisabledWeight = 0.25f;

  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter,
                    IActionFunction action = nullptr);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Input, delivered by the graphics context (coordinates in unscaled editor pixels).
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  /** A move with a button held; dX, dY since the previous event. */
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  /** Base: the bound parameter's default. */
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  /** d is +1 or -1 per notch, positive away from the user. */
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  /** True when the control handled the key. */
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);
  /** Base: sets mouse-is-over and redraws when it changed. */
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  /** Base: clears mouse-is-over and redraws when it changed. */
  virtual void OnMouseOut();
  virtual void OnRescale() {}
  virtual void OnResize() {}
  virtual void OnInit() {}
  virtual void OnAttached() {}
  virtual void OnMidi(const IMidiMsg& /*msg*/) {}
  /** Base: a menu that came back with a choice sets a bound control to that entry. */
  virtual void OnPopupMenuSelection(IPopupMenu* menu);
  /** Base: the text, parsed by the bound parameter, becomes the value. */
  virtual void OnTextEntryCompletion(const std::string& text);
  virtual void Draw(IGraphics& g) = 0;

  // Value.
  /** A value from the plug-in: ignored while this control has the mouse captured; otherwise
      stored and redrawn without the action when it differs. */
  virtual void SetValueFromDelegate(double value);
  /** A value the user typed or picked: stored and sent when it differs. */
  virtual void SetValueFromUserInput(double value);
  /** The bound parameter's default, sent. */
  virtual void SetValueToDefault();
  virtual void SetValue(double value) { mValue = value; }
  double GetValue() const { return mValue; }

  // Geometry and state.
  virtual void SetText(const IText& text) { mText = text; }
  virtual void SetPosition(float x, float y);
  virtual void SetSize(float w, float h);
  /** Hidden controls are neither drawn nor hit. */
  virtual void Hide(bool hide);
  /** A disabled control draws at a quarter weight. */
  virtual void SetDisabled(bool disable);
  virtual bool IsHit(float x, float y) const { return mHitRect.Contains(x, y); }
  /** Clamps the value to 0..1 and marks the control for redrawing; with triggerAction also
      calls the action function and sends the value of a bound control to the plug-in. */
  virtual void SetDirty(bool triggerAction = true);
  virtual void SetClean() { mDirty = false; }
  /** True when marked, and always while an animation runs. */
  virtual bool IsDirty() const { return mDirty || mAnimation != nullptr; }
  /** Runs the animation function, if any (once per frame). */
  virtual void Animate();
  /** The value from the pointer's place in bounds, clamped and rounded to 0.001. */
  virtual void SnapToMouse(float x, float y, EDirection direction, const IRECT& bounds);
  /** Base: clears the animation and redraws. */
  virtual void OnEndAnimation();

  const IRECT& GetRECT() const { return mRect; }
  int GetParamIdx() const { return mParamIdx; }
  /** The bound parameter, or null. */
  const IParam* GetParam() const;
  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }
  const IText& GetText() const { return mText; }
  const IBlend& GetBlend() const { return mBlend; }
  bool IsHidden() const { return mHidden; }
  bool IsDisabled() const { return mDisabled; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetPromptDisabled() const { return mPromptDisabled; }
  void SetPromptDisabled(bool disabled) { mPromptDisabled = disabled; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  void SetActionFunction(IActionFunction action) { mAction = std::move(action); }
  /** Starts an animation of durationMs; the function runs every frame until it ends it. */
  void SetAnimation(IAnimationFunction animation, double durationMs);
  /** 0 at the animation's start, 1 (or more) when its duration has passed. */
  double GetAnimationProgress() const;
  /** The graphics context, or null before the control is attached. */
  IGraphics* GetUI() const { return mGraphics; }

  /** Called by IGraphics::AttachControl. */
  void SetAttachment(IGraphics* graphics, int tag, std::string group);

protected:
  /** Sets the rectangle (and hit rectangle) and lets the control lay itself out anew. */
  void SetTargetAndDrawRECTs(const IRECT& bounds);

  IRECT mRect;
  IRECT mHitRect;
  double mValue = 0.0;
  IText mText;
  IBlend mBlend;
  bool mMouseIsOver = false;

private:
  /** The area this control covers needs painting again (as when it moves or hides). */
  void InvalidateArea();

  IGraphics* mGraphics = nullptr;
  int mParamIdx;
  int mTag = kNoTag;
  std::string mGroup;
  IActionFunction mAction;
  IAnimationFunction mAnimation;
  double mAnimationStartMs = 0.0;
  double mAnimationDurationMs = 0.0;
  bool mDirty = true;
  bool mHidden = false;
  bool mDisabled = false;
  bool mIgnoreMouse = false;
  bool mPromptDisabled = false;
};

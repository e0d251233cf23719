#pragma once
// The editor view and what surrounds it, as published: the plug-in's view (IPlugView) with its
// content-scale support, the host's frame that holds it, and the host's context menu for a
// parameter (IComponentHandler3, IContextMenu with its items and targets).

#include "host/vst3/vst3_events.h"

namespace vst3
{
using ScaleFactor = float;
using UCoord = int32;

// Platform types a host passes to attached() and isPlatformTypeSupported().
inline constexpr FIDString kPlatformTypeHWND = "HWND";
inline constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Modifier bits of onKeyDown and onKeyUp.
enum KeyModifier : int16
{
  kShiftKey = 1 << 0,
  kAlternateKey = 1 << 1,
  kCommandKey = 1 << 2,
  kControlKey = 1 << 3,
};

VST3_ABI_PACK_BEGIN

struct ViewRect
{
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;

  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

struct IContextMenuItem
{
  enum Flags : int32
  {
    kIsSeparator = 1 << 0,
    kIsDisabled = 1 << 1,
    kIsChecked = 1 << 2,
    kIsGroupStart = 1 << 3 | kIsDisabled,
    kIsGroupEnd = 1 << 4 | kIsSeparator,
  };

  String128 name;
  int32 tag;
  int32 flags;
};

VST3_ABI_PACK_END

static_assert(sizeof(ViewRect) == 16 && offsetof(ViewRect, bottom) == 12);
static_assert(sizeof(IContextMenuItem) == 264 && offsetof(IContextMenuItem, tag) == 256);

class IPlugFrame;

class IPlugView : public FUnknown
{
public:
  virtual tresult VST3_CALL isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult VST3_CALL attached(void* parent, FIDString type) = 0;
  virtual tresult VST3_CALL removed() = 0;
  virtual tresult VST3_CALL onWheel(float distance) = 0;
  virtual tresult VST3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3_CALL getSize(ViewRect* size) = 0;
  virtual tresult VST3_CALL onSize(ViewRect* newSize) = 0;
  virtual tresult VST3_CALL onFocus(TBool state) = 0;
  virtual tresult VST3_CALL setFrame(IPlugFrame* frame) = 0;
  virtual tresult VST3_CALL canResize() = 0;
  virtual tresult VST3_CALL checkSizeConstraint(ViewRect* rect) = 0;

  static constexpr Uid iid = MakeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};

class IPlugFrame : public FUnknown
{
public:
  virtual tresult VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;

  static constexpr Uid iid = MakeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};

class IPlugViewContentScaleSupport : public FUnknown
{
public:
  virtual tresult VST3_CALL setContentScaleFactor(ScaleFactor factor) = 0;

  static constexpr Uid iid = MakeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
};

class IContextMenuTarget : public FUnknown
{
public:
  virtual tresult VST3_CALL executeMenuItem(int32 tag) = 0;

  static constexpr Uid iid = MakeUid(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);
};

class IContextMenu : public FUnknown
{
public:
  using Item = IContextMenuItem;

  virtual int32 VST3_CALL getItemCount() = 0;
  virtual tresult VST3_CALL getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
  virtual tresult VST3_CALL addItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult VST3_CALL removeItem(const Item& item, IContextMenuTarget* target) = 0;
  /** Shows the menu at (x, y) in the view's coordinates and returns after the choice. */
  virtual tresult VST3_CALL popup(UCoord x, UCoord y) = 0;

  static constexpr Uid iid = MakeUid(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);
};

class IComponentHandler3 : public FUnknown
{
public:
  /** The host's menu for the parameter (a generic one for a null paramID); the caller releases
      it. Null when the host has none. */
  virtual IContextMenu* VST3_CALL createContextMenu(IPlugView* plugView,
                                                    const ParamID* paramID) = 0;

  static constexpr Uid iid = MakeUid(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);
};

} // namespace vst3

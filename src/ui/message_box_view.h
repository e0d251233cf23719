#pragma once
// MessageBoxView: a message with an OK button, drawn by the drawing engine in a popup window
// centred over the editor, for systems without a message box the editor can use. A click on
// OK, Return, Escape or Space closes it.
//
// Thread contract: user-interface thread only.

#include "graphics/irect.h"
#include "graphics/pixel_buffer.h"
#include "platform/child_window.h"

#include <memory>
#include <string>

class MessageBoxView final : private WindowEvents
{
public:
  /** Unscaled size of the box. */
  static constexpr float kWidth = 420.0f;
  static constexpr float kHeight = 130.0f;

  /** The box centred over owner's area of ownerWidth x ownerHeight device pixels, drawn at
      scale. */
  MessageBoxView(const ChildWindow& owner, int ownerWidth, int ownerHeight, float scale,
                 std::string text, std::string caption);

  bool IsShown() const { return mWindow != nullptr; }
  bool IsFinished() const { return mFinished; }

private:
  void OnPointerDown(const PointerState& pointer, bool doubleClick) override;
  void OnPointerUp(const PointerState&) override {}
  void OnPointerMove(const PointerState&) override {}
  void OnWheel(const PointerState&, float) override {}
  void OnPointerLeft() override {}
  bool OnKey(const KeyEvent& key, bool isUp) override;
  void OnExposed() override { Draw(); }
  void OnTimer() override {}
  void OnTextEntryClosed(const std::string*) override {}

  void Draw();
  /** The OK button in unscaled pixels of the box. */
  static IRECT ButtonRect();

  float mScale;
  std::string mText;
  std::string mCaption;
  PixelBuffer mPixels;
  std::unique_ptr<ChildWindow> mWindow;
  bool mFinished = false;
};

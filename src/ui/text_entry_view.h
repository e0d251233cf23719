#pragma once
// TextEntryView: a one-line text entry drawn by the drawing engine in a popup window over a
// control, for systems without a native entry the editor can use. Typing edits the text at the
// cursor (arrows, Home, End, Backspace, Delete); Return or a click outside keeps it, Escape
// drops it.
//
// Thread contract: user-interface thread only.

#include "graphics/itext.h"
#include "graphics/pixel_buffer.h"
#include "platform/child_window.h"

#include <memory>
#include <string>

class TextEntryView final : private WindowEvents
{
public:
  /** An entry holding text over the device rectangle (x, y, width, height) of owner, drawn in
      style (its text-entry colours) at scale. */
  TextEntryView(const ChildWindow& owner, const WindowRect& rect, const IText& style, float scale,
                std::string text);

  bool IsShown() const { return mWindow != nullptr; }
  bool IsFinished() const { return mFinished; }
  /** The text to keep, or null when the entry was dropped. */
  const std::string* Result() const { return mKept ? &mText : nullptr; }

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
  void Finish(bool keep);
  /** The start of the character before position (UTF-8). */
  std::size_t PreviousBoundary(std::size_t position) const;
  std::size_t NextBoundary(std::size_t position) const;

  IText mStyle;
  float mScale;
  std::string mText;
  std::size_t mCursor;
  PixelBuffer mPixels;
  std::unique_ptr<ChildWindow> mWindow;
  bool mFinished = false;
  bool mKept = false;
};

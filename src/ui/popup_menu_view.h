#pragma once
// PopupMenuView: a popup menu drawn by the drawing engine in popup windows of its own, for
// systems without native menus the editor can use: check marks, disabled items, titles,
// separators and submenus; the pointer highlights and chooses, the arrow keys move, open and
// close submenus, Return chooses, Escape or a click outside closes.
//
// Thread contract: user-interface thread only.

#include "graphics/pixel_buffer.h"
#include "platform/child_window.h"
#include "ui/ipopup_menu.h"

#include <functional>
#include <memory>
#include <vector>

class PopupMenuView
{
public:
  /** Shows menu with its top-left corner at (x, y) device pixels of owner, drawn at scale. */
  PopupMenuView(const ChildWindow& owner, IPopupMenu& menu, int x, int y, float scale);
  ~PopupMenuView();
  PopupMenuView(const PopupMenuView&) = delete;
  PopupMenuView& operator=(const PopupMenuView&) = delete;

  /** False when the system gave no popup window. */
  bool IsShown() const { return !mLevels.empty() || mFinished; }
  /** True once the menu closed. */
  bool IsFinished() const { return mFinished; }
  /** The (sub)menu holding the chosen item, null when closed without a choice. */
  IPopupMenu* Choice() const { return mChoice; }

  /** Size of menu's popup in unscaled pixels (without submenus). */
  static void MeasureMenu(const IPopupMenu& menu, float& width, float& height);

private:
  struct Level;
  class LevelEvents;

  void OpenLevel(IPopupMenu& menu, int screenX, int screenY);
  void CloseLevelsAfter(std::size_t level);
  void Finish(IPopupMenu* choice);
  void Draw(std::size_t level);
  /** The level and item under a screen point; item -1 on none, level -1 outside all. */
  void HitTest(int screenX, int screenY, int& level, int& item) const;
  void Highlight(std::size_t level, int item);
  /** Chooses the item or opens its submenu. */
  void Activate(std::size_t level, int item);
  void MoveHighlight(int direction);

  void OnPointerMove(std::size_t level, const PointerState& pointer);
  void OnPointerDown(std::size_t level, const PointerState& pointer);
  void OnKey(const KeyEvent& key);

  const ChildWindow& mOwner;
  float mScale;
  std::vector<std::unique_ptr<Level>> mLevels;
  bool mFinished = false;
  IPopupMenu* mChoice = nullptr;
};

#pragma once
// VXListViewControl: a scrolling list of text rows (the preset browser's two columns). A click
// selects a row, a double click calls the double-click function, the wheel and the scrollbar at
// the right edge scroll when there are more rows than fit.

#include "ui/icontrol.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class VXListViewControl : public IControl
{
public:
  static constexpr int kVisibleRows = 13;
  static constexpr float kRowHeight = 30.0f;
  static constexpr float kScrollbarWidth = 5.0f;
  /** How far one wheel notch scrolls, as a part of the whole list. */
  static constexpr double kWheelStep = 0.05;

  enum class EItemKind
  {
    Plain = 0,
    CheckBox = 1,
  };

  struct Item
  {
    std::string text;
    int id = 0;
    bool selected = false;
    EItemKind kind = EItemKind::Plain;
    int group = -1; // a parameter index, -1 for none
    // An item of a parameter's group is selected when the value is numerator / denominator.
    int numerator = 0;
    int denominator = 1;
  };

  using SelectionFunction = std::function<void(int id)>;
  using DoubleClickFunction = std::function<void()>;

  explicit VXListViewControl(const IRECT& bounds);

  void AddItem(std::string_view text, int id, EItemKind kind = EItemKind::Plain, int group = -1,
               int numerator = 0, int denominator = 1);
  void Clear();
  /** Selects the item at row: a check box toggles, a plain item becomes the only selected one of
      its group. False when there is no such row. */
  bool SelectItem(int row);
  /** Scrolls to position (0 top, 1 bottom). */
  void ScrollTo(double position);
  void SetSelectionFunction(SelectionFunction func) { mOnSelect = std::move(func); }
  void SetDoubleClickFunction(DoubleClickFunction func) { mOnDoubleClick = std::move(func); }

  int NItems() const { return static_cast<int>(mItems.size()); }
  const Item& GetItem(int row) const { return mItems[std::size_t(row)]; }
  int FirstVisibleRow() const { return mFirstVisibleRow; }
  int ScrollPercent() const { return mScrollPercent; }
  /** The scrollbar's thumb: size in percent of the track, height and top in pixels. */
  int ThumbSizePercent() const { return mThumbSizePercent; }
  int ThumbHeight() const { return mThumbHeight; }
  int ThumbTop() const { return mThumbTop; }
  /** The scrollbar's track, along the right edge. */
  IRECT TrackRect() const;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void Draw(IGraphics& g) override;
  /** Besides storing the value, selects the items of the bound parameter's group that match it. */
  void SetValue(double value) override;

private:
  /** First visible row and thumb from the item count and the scroll percent. */
  void UpdateLayout();
  bool InScrollbarZone(float x) const;
  void DrawItem(IGraphics& g, const Item& item, float top) const;

  std::vector<Item> mItems;
  IText mSelectedText;
  double mScrollPosition = 0.0;
  int mScrollPercent = 0;
  int mFirstVisibleRow = 0;
  int mThumbSizePercent = 100;
  int mThumbHeight = 0;
  int mThumbTop = 0;
  bool mDraggingScrollbar = false;
  float mGrabOffset = 0.0f;
  SelectionFunction mOnSelect;
  DoubleClickFunction mOnDoubleClick;
};

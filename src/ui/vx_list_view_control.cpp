#include "ui/vx_list_view_control.h"

#include "ui/igraphics.h"

#include <algorithm>
#include <cmath>

namespace
{
const IColor kListBackground(255, 25, 25, 25);
const IColor kSelectionFill(255, 45, 45, 45);
const IColor kCheckBoxFrame(255, 80, 80, 80);
const IColor kCheckMark(255, 175, 175, 175);
const IColor kTrackFill(255, 15, 15, 15);
const IColor kThumbFill(255, 128, 128, 128);
const IColor kNormalTextColour(255, 140, 140, 140);
const IColor kSelectedTextColour(255, 229, 229, 229);
constexpr float kTextSize = 18.0f;
/** The scrollbar takes presses this close to the right edge. */
constexpr float kScrollbarZone = 10.0f;
/** A check-box item's text starts this far right of a plain item's. */
constexpr float kCheckBoxIndent = 20.0f;
} // namespace

VXListViewControl::VXListViewControl(const IRECT& bounds)
    : IControl(bounds), mSelectedText(kTextSize, kSelectedTextColour, "DefaultFont", EAlign::Near)
{
  mText = IText(kTextSize, kNormalTextColour, "DefaultFont", EAlign::Near);
  UpdateLayout();
}

void VXListViewControl::AddItem(std::string_view text, int id, EItemKind kind, int group,
                                int numerator, int denominator)
{
  mItems.push_back({std::string(text), id, false, kind, group, numerator, denominator});
  UpdateLayout();
  SetDirty(false);
}

void VXListViewControl::Clear()
{
  mItems.clear();
  UpdateLayout();
  SetDirty(false);
}

bool VXListViewControl::SelectItem(int row)
{
  if (row < 0 || row >= NItems()) return false;
  Item& item = mItems[std::size_t(row)];
  if (item.kind == EItemKind::CheckBox)
    item.selected = !item.selected;
  else
  {
    for (Item& other : mItems)
      if (other.group == item.group) other.selected = false;
    item.selected = true;
  }
  SetDirty(false);
  return true;
}

void VXListViewControl::ScrollTo(double position)
{
  mScrollPosition = std::clamp(position, 0.0, 1.0);
  mScrollPercent = std::clamp(static_cast<int>(100.0 * mScrollPosition), 0, 100);
  UpdateLayout();
  SetDirty(false);
}

IRECT VXListViewControl::TrackRect() const
{
  return IRECT(mRect.R - 7, mRect.T + 2, mRect.R - 2, mRect.B - 2);
}

void VXListViewControl::UpdateLayout()
{
  const float trackHeight = TrackRect().H();
  mThumbSizePercent = 100;
  mFirstVisibleRow = 0;
  // While everything fits the thumb fills the track, so a drag on it cannot scroll.
  mThumbHeight = static_cast<int>(trackHeight);
  mThumbTop = 0;
  const int count = NItems();
  if (count <= kVisibleRows) return;
  mFirstVisibleRow =
      static_cast<int>(std::lround(double(count - kVisibleRows) * mScrollPercent / 100.0));
  mThumbSizePercent = static_cast<int>(std::lround(double(kVisibleRows) / count * 100.0));
  mThumbHeight = static_cast<int>(trackHeight / 100.0f * float(mThumbSizePercent));
  mThumbTop =
      static_cast<int>((trackHeight - float(mThumbHeight)) / 100.0f * float(mScrollPercent));
}

bool VXListViewControl::InScrollbarZone(float x) const
{
  return x - mRect.L > mRect.W() - kScrollbarZone;
}

void VXListViewControl::OnMouseDown(float x, float y, const IMouseMod& /*mod*/)
{
  if (!InScrollbarZone(x)) return;
  mDraggingScrollbar = true;
  mGrabOffset = (y - mRect.T) - float(mThumbTop);
}

void VXListViewControl::OnMouseDrag(float /*x*/, float y, float /*dX*/, float /*dY*/,
                                    const IMouseMod& /*mod*/)
{
  const float travel = TrackRect().H() - float(mThumbHeight);
  if (!mDraggingScrollbar || travel <= 0.0f) return;
  const float percent = ((y - mRect.T) - mGrabOffset) / travel * 100.0f;
  mScrollPercent = std::clamp(static_cast<int>(percent), 0, 100);
  UpdateLayout();
  SetDirty(false);
}

void VXListViewControl::OnMouseUp(float x, float y, const IMouseMod& /*mod*/)
{
  if (mDraggingScrollbar)
  {
    mDraggingScrollbar = false;
    mScrollPosition = mScrollPercent / 100.0;
    return;
  }
  if (InScrollbarZone(x)) return;
  const int row = mFirstVisibleRow + static_cast<int>((y - mRect.T) / kRowHeight);
  if (!SelectItem(row)) return;
  if (mOnSelect) mOnSelect(mItems[std::size_t(row)].id);
  SetDirty(false);
}

void VXListViewControl::OnMouseDblClick(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (mOnDoubleClick) mOnDoubleClick();
}

void VXListViewControl::OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& /*mod*/, float d)
{
  if (d < 0.0f) ScrollTo(mScrollPosition + kWheelStep);
  if (d > 0.0f) ScrollTo(mScrollPosition - kWheelStep);
}

void VXListViewControl::SetValue(double value)
{
  IControl::SetValue(value);
  const int param = GetParamIdx();
  if (param == kNoParameter) return;
  for (Item& item : mItems)
    if (item.group == param)
      item.selected = item.kind == EItemKind::CheckBox
                          ? value > 0.5
                          : value == double(item.numerator) / double(item.denominator);
}

void VXListViewControl::DrawItem(IGraphics& g, const Item& item, float top) const
{
  const float L = mRect.L;
  const float R = mRect.R;
  const IRECT textBox(L + 10, top, R - 27, top + kRowHeight);
  if (item.kind == EItemKind::CheckBox)
  {
    g.DrawRect(kCheckBoxFrame, IRECT(L + 8, top + 9, L + 22, top + 23), &mBlend, 1.0f);
    if (item.selected) g.FillRect(kCheckMark, IRECT(L + 11, top + 12, L + 19, top + 20), &mBlend);
    g.DrawText(item.selected ? mSelectedText : mText, item.text,
               textBox.GetTranslated(kCheckBoxIndent, 0), &mBlend);
    return;
  }
  if (item.selected) g.FillRect(kSelectionFill, IRECT(L + 2, top + 2, R - 9, top + 28), &mBlend);
  g.DrawText(item.selected ? mSelectedText : mText, item.text, textBox, &mBlend);
}

void VXListViewControl::Draw(IGraphics& g)
{
  g.FillRect(kListBackground, mRect, &mBlend);
  const int end = std::min(NItems(), mFirstVisibleRow + kVisibleRows);
  for (int row = mFirstVisibleRow; row < end; ++row)
    DrawItem(g, mItems[std::size_t(row)], mRect.T + kRowHeight * float(row - mFirstVisibleRow));
  const IRECT track = TrackRect();
  g.FillRect(kTrackFill, track, &mBlend);
  if (mThumbSizePercent < 100)
    g.FillRect(kThumbFill,
               IRECT(track.L, track.T + float(mThumbTop), track.R,
                     track.T + float(mThumbTop + mThumbHeight)),
               &mBlend);
}

#include "ui/popup_menu_view.h"

#include "graphics/canvas.h"
#include "graphics/text_renderer.h"
#include "ui/imouse_key.h"
#include "ui/popup_style.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kItemHeight = 24.0f;
constexpr float kSeparatorHeight = 9.0f;
constexpr float kPadding = 4.0f;
constexpr float kTextLeft = 26.0f;  // room for the check mark
constexpr float kTextRight = 26.0f; // room for the submenu arrow
constexpr float kMinWidth = 120.0f;
constexpr float kTextSize = 14.0f;
const IColor kDisabledText(255, 120, 121, 128);
const IColor kSeparator(255, 70, 72, 80);

float ItemHeight(const IPopupMenu::Item& item)
{
  return item.IsSeparator() ? kSeparatorHeight : kItemHeight;
}

bool CanHighlight(const IPopupMenu::Item& item)
{
  return item.IsChoosable() || item.Submenu() != nullptr;
}
} // namespace

/** One open menu: its window, pixels and highlighted item. */
struct PopupMenuView::Level
{
  IPopupMenu* menu = nullptr;
  std::unique_ptr<LevelEvents> events;
  std::unique_ptr<ChildWindow> window;
  PixelBuffer pixels;
  int screenX = 0;
  int screenY = 0;
  float width = 0.0f;
  float height = 0.0f;
  int highlighted = -1;

  /** The top of item i in unscaled pixels. */
  float ItemTop(int i) const
  {
    float y = kPadding;
    for (int k = 0; k < i; ++k)
      y += ItemHeight(menu->GetItem(k));
    return y;
  }
};

/** Routes a level window's events to the view, with the level's index. */
class PopupMenuView::LevelEvents final : public WindowEvents
{
public:
  LevelEvents(PopupMenuView& view, std::size_t level) : mView(view), mLevel(level) {}

  void OnPointerDown(const PointerState& pointer, bool) override
  {
    mView.OnPointerDown(mLevel, pointer);
  }
  void OnPointerUp(const PointerState&) override {}
  void OnPointerMove(const PointerState& pointer) override { mView.OnPointerMove(mLevel, pointer); }
  void OnWheel(const PointerState&, float) override {}
  void OnPointerLeft() override {}
  bool OnKey(const KeyEvent& key, bool isUp) override
  {
    if (!isUp) mView.OnKey(key);
    return true;
  }
  void OnExposed() override { mView.Draw(mLevel); }
  void OnTimer() override {}
  void OnTextEntryClosed(const std::string*) override {}

private:
  PopupMenuView& mView;
  std::size_t mLevel;
};

PopupMenuView::PopupMenuView(const ChildWindow& owner, IPopupMenu& menu, int x, int y, float scale)
    : mOwner(owner), mScale(scale)
{
  const WindowRect origin = owner.ScreenBounds();
  OpenLevel(menu, origin.x0 + x, origin.y0 + y);
}

PopupMenuView::~PopupMenuView()
{
  CloseLevelsAfter(0);
  mLevels.clear();
}

void PopupMenuView::MeasureMenu(const IPopupMenu& menu, float& width, float& height)
{
  const Font* font = PopupFont();
  width = kMinWidth;
  height = 2.0f * kPadding;
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const IPopupMenu::Item& item = menu.GetItem(i);
    height += ItemHeight(item);
    if (font)
      width = std::max(width,
                       kTextLeft + kTextRight + TextRenderer::Width(*font, kTextSize, item.Text()));
  }
  width = std::ceil(width);
}

void PopupMenuView::OpenLevel(IPopupMenu& menu, int screenX, int screenY)
{
  auto level = std::make_unique<Level>();
  level->menu = &menu;
  MeasureMenu(menu, level->width, level->height);
  level->screenX = screenX;
  level->screenY = screenY;
  const int w = int(std::lround(level->width * mScale));
  const int h = int(std::lround(level->height * mScale));
  level->pixels = PixelBuffer(w, h);
  level->events = std::make_unique<LevelEvents>(*this, mLevels.size());
  const WindowRect origin = mOwner.ScreenBounds();
  level->window = ChildWindow::CreatePopup(mOwner, screenX - origin.x0, screenY - origin.y0, w, h,
                                           *level->events);
  if (!level->window)
  {
    if (mLevels.empty()) Finish(nullptr);
    return;
  }
  mLevels.push_back(std::move(level));
  Draw(mLevels.size() - 1);
}

void PopupMenuView::CloseLevelsAfter(std::size_t level)
{
  // The newest first, so each popup hands the pointer back to the one below it.
  while (mLevels.size() > level + 1)
    mLevels.pop_back();
}

void PopupMenuView::Finish(IPopupMenu* choice)
{
  mChoice = choice;
  mFinished = true;
}

void PopupMenuView::Draw(std::size_t index)
{
  if (index >= mLevels.size()) return;
  Level& level = *mLevels[index];
  Canvas canvas(level.pixels);
  canvas.SetTransform(Transform::Scaling(mScale, mScale));
  canvas.Clear(kPopupBackground);
  canvas.DrawRect(kPopupBorder, IRECT(0.5f, 0.5f, level.width - 0.5f, level.height - 0.5f));
  const Font* font = PopupFont();
  for (int i = 0; i < level.menu->NItems(); ++i)
  {
    const IPopupMenu::Item& item = level.menu->GetItem(i);
    const float top = level.ItemTop(i);
    const IRECT row(1.0f, top, level.width - 1.0f, top + ItemHeight(item));
    if (item.IsSeparator())
    {
      canvas.FillRect(kSeparator,
                      IRECT(6.0f, row.MH() - 0.5f, level.width - 6.0f, row.MH() + 0.5f));
      continue;
    }
    if (i == level.highlighted) canvas.FillRect(kPopupAccent, row);
    const IColor& colour = CanHighlight(item) ? kPopupText : kDisabledText;
    if (item.IsChecked())
    {
      const float cx = 13.0f, cy = row.MH();
      Path tick;
      tick.MoveTo(cx - 5.0f, cy);
      tick.LineTo(cx - 1.5f, cy + 4.0f);
      tick.LineTo(cx + 5.0f, cy - 4.5f);
      StrokeStyle style;
      style.width = 2.0f;
      canvas.StrokePath(tick, style, Paint::Solid(colour));
    }
    if (item.Submenu())
    {
      const float x = level.width - 14.0f, cy = row.MH();
      const float xs[3] = {x, x + 5.0f, x};
      const float ys[3] = {cy - 5.0f, cy, cy + 5.0f};
      canvas.FillConvexPolygon(colour, xs, ys, 3);
    }
    if (font)
    {
      IText style(kTextSize, colour, kPopupFontId, EAlign::Near);
      TextRenderer::DrawText(canvas, *font, style, item.Text(),
                             IRECT(kTextLeft, row.T, row.R - kTextRight, row.B), {});
    }
  }
  const WindowRect all{0, 0, level.pixels.Width(), level.pixels.Height()};
  level.window->Present(level.pixels.Data(), level.pixels.Width(), level.pixels.Height(),
                        std::span(&all, 1));
}

void PopupMenuView::HitTest(int screenX, int screenY, int& levelIndex, int& item) const
{
  levelIndex = -1;
  item = -1;
  for (int l = int(mLevels.size()) - 1; l >= 0; --l)
  {
    const Level& level = *mLevels[std::size_t(l)];
    const float x = float(screenX - level.screenX) / mScale;
    const float y = float(screenY - level.screenY) / mScale;
    if (x < 0.0f || y < 0.0f || x >= level.width || y >= level.height) continue;
    levelIndex = l;
    for (int i = 0; i < level.menu->NItems(); ++i)
    {
      const float top = level.ItemTop(i);
      if (y >= top && y < top + ItemHeight(level.menu->GetItem(i)))
        item = CanHighlight(level.menu->GetItem(i)) ? i : -1;
    }
    return;
  }
}

void PopupMenuView::Highlight(std::size_t index, int item)
{
  Level& level = *mLevels[index];
  if (level.highlighted == item) return;
  level.highlighted = item;
  Draw(index);
}

void PopupMenuView::Activate(std::size_t index, int item)
{
  Level& level = *mLevels[index];
  if (item < 0 || item >= level.menu->NItems()) return;
  const IPopupMenu::Item& chosen = level.menu->GetItem(item);
  if (IPopupMenu* submenu = chosen.Submenu())
  {
    CloseLevelsAfter(index);
    OpenLevel(*submenu, level.screenX + int(std::lround(level.width * mScale)) - 2,
              level.screenY + int(std::lround(level.ItemTop(item) * mScale)));
    if (mLevels.size() > index + 1) Highlight(index + 1, -1);
    return;
  }
  if (!chosen.IsChoosable()) return;
  level.menu->SetChosenItemIdx(item);
  Finish(level.menu);
}

void PopupMenuView::OnPointerMove(std::size_t receiving, const PointerState& pointer)
{
  if (mFinished || receiving >= mLevels.size()) return;
  const Level& at = *mLevels[receiving];
  int level = -1, item = -1;
  HitTest(at.screenX + int(pointer.x), at.screenY + int(pointer.y), level, item);
  if (level < 0) return;
  Highlight(std::size_t(level), item);
  const Level& hovered = *mLevels[std::size_t(level)];
  const bool opensNext =
      item >= 0 && hovered.menu->GetItem(item).Submenu() &&
      mLevels.size() > std::size_t(level) + 1 &&
      mLevels[std::size_t(level) + 1]->menu == hovered.menu->GetItem(item).Submenu();
  if (opensNext) return;
  CloseLevelsAfter(std::size_t(level));
  if (item >= 0 && hovered.menu->GetItem(item).Submenu()) Activate(std::size_t(level), item);
}

void PopupMenuView::OnPointerDown(std::size_t receiving, const PointerState& pointer)
{
  if (mFinished || receiving >= mLevels.size()) return;
  const Level& at = *mLevels[receiving];
  int level = -1, item = -1;
  HitTest(at.screenX + int(pointer.x), at.screenY + int(pointer.y), level, item);
  if (level < 0)
  {
    // A click outside every menu closes them all.
    Finish(nullptr);
    return;
  }
  Activate(std::size_t(level), item);
}

void PopupMenuView::MoveHighlight(int direction)
{
  const std::size_t index = mLevels.size() - 1;
  const Level& level = *mLevels[index];
  const int n = level.menu->NItems();
  int item = level.highlighted;
  for (int step = 0; step < n; ++step)
  {
    item = item < 0 ? (direction > 0 ? 0 : n - 1) : (item + direction + n) % n;
    if (CanHighlight(level.menu->GetItem(item)))
    {
      Highlight(index, item);
      return;
    }
  }
}

void PopupMenuView::OnKey(const KeyEvent& key)
{
  if (mFinished || mLevels.empty()) return;
  const std::size_t deepest = mLevels.size() - 1;
  switch (key.vk)
  {
  case vk::kUp:
    MoveHighlight(-1);
    break;
  case vk::kDown:
    MoveHighlight(1);
    break;
  case vk::kRight:
    if (mLevels[deepest]->highlighted >= 0 &&
        mLevels[deepest]->menu->GetItem(mLevels[deepest]->highlighted).Submenu())
    {
      Activate(deepest, mLevels[deepest]->highlighted);
      if (mLevels.size() > deepest + 1) MoveHighlight(1);
    }
    break;
  case vk::kLeft:
    if (deepest > 0) CloseLevelsAfter(deepest - 1);
    break;
  case vk::kEscape:
    if (deepest > 0)
      CloseLevelsAfter(deepest - 1);
    else
      Finish(nullptr);
    break;
  case vk::kReturn:
  case vk::kSpace:
    Activate(deepest, mLevels[deepest]->highlighted);
    break;
  default:
    break;
  }
}

#include "ui/text_entry_view.h"

#include "graphics/canvas.h"
#include "graphics/font_registry.h"
#include "graphics/text_renderer.h"
#include "ui/imouse_key.h"
#include "ui/popup_style.h"

namespace
{
constexpr float kInset = 3.0f;

bool IsContinuationByte(char c)
{
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

TextEntryView::TextEntryView(const ChildWindow& owner, const WindowRect& rect, const IText& style,
                             float scale, std::string text)
    : mStyle(style), mScale(scale), mText(std::move(text)), mCursor(mText.size()),
      mPixels(rect.x1 - rect.x0, rect.y1 - rect.y0)
{
  mStyle.mAlign = EAlign::Near;
  mStyle.mAngle = 0.0f;
  mWindow =
      ChildWindow::CreatePopup(owner, rect.x0, rect.y0, mPixels.Width(), mPixels.Height(), *this);
  if (mWindow) Draw();
}

void TextEntryView::Draw()
{
  Canvas canvas(mPixels);
  canvas.SetTransform(Transform::Scaling(mScale, mScale));
  const float w = float(mPixels.Width()) / mScale;
  const float h = float(mPixels.Height()) / mScale;
  canvas.Clear(mStyle.mTextEntryBGColor);
  canvas.DrawRect(kPopupAccent, IRECT(0.5f, 0.5f, w - 0.5f, h - 0.5f));
  if (const Font* font = FontRegistry::Instance().Find(mStyle.mFont))
  {
    const IRECT field(kInset, 0.0f, w - kInset, h);
    TextRenderer::DrawText(canvas, *font, mStyle, mText, field, {});
    const float x = field.L + TextRenderer::Width(*font, mStyle.mSize, mText.substr(0, mCursor));
    canvas.DrawLine(mStyle.mTextEntryFGColor, x, h * 0.2f, x, h * 0.8f);
  }
  const WindowRect all{0, 0, mPixels.Width(), mPixels.Height()};
  mWindow->Present(mPixels.Data(), mPixels.Width(), mPixels.Height(), std::span(&all, 1));
}

void TextEntryView::Finish(bool keep)
{
  mFinished = true;
  mKept = keep;
}

std::size_t TextEntryView::PreviousBoundary(std::size_t position) const
{
  while (position > 0 && IsContinuationByte(mText[--position]))
  {
  }
  return position;
}

std::size_t TextEntryView::NextBoundary(std::size_t position) const
{
  while (position < mText.size() && IsContinuationByte(mText[++position]))
  {
  }
  return std::min(position, mText.size());
}

void TextEntryView::OnPointerDown(const PointerState& pointer, bool /*doubleClick*/)
{
  const bool inside = pointer.x >= 0.0f && pointer.y >= 0.0f &&
                      pointer.x < float(mPixels.Width()) && pointer.y < float(mPixels.Height());
  if (!inside) Finish(true);
}

bool TextEntryView::OnKey(const KeyEvent& key, bool isUp)
{
  if (isUp || mFinished) return true;
  switch (key.vk)
  {
  case vk::kReturn:
    Finish(true);
    return true;
  case vk::kEscape:
    Finish(false);
    return true;
  case vk::kLeft:
    mCursor = PreviousBoundary(mCursor);
    break;
  case vk::kRight:
    mCursor = NextBoundary(mCursor);
    break;
  case vk::kHome:
    mCursor = 0;
    break;
  case vk::kEnd:
    mCursor = mText.size();
    break;
  case vk::kBack:
    if (mCursor > 0)
    {
      const std::size_t start = PreviousBoundary(mCursor);
      mText.erase(start, mCursor - start);
      mCursor = start;
    }
    break;
  case vk::kDelete:
    mText.erase(mCursor, NextBoundary(mCursor) - mCursor);
    break;
  default:
    if (key.utf8.empty() || key.control) return true;
    mText.insert(mCursor, key.utf8);
    mCursor += key.utf8.size();
    break;
  }
  Draw();
  return true;
}

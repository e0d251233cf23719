#include "ui/message_box_view.h"

#include "graphics/canvas.h"
#include "graphics/text_renderer.h"
#include "ui/imouse_key.h"
#include "ui/popup_style.h"

#include <algorithm>
#include <cmath>

namespace
{
const IColor kCaptionColour(255, 175, 175, 212);
constexpr float kMargin = 16.0f;

int DeviceSize(float editorPixels, float scale)
{
  return std::max(1, int(std::lround(editorPixels * scale)));
}
} // namespace

MessageBoxView::MessageBoxView(const ChildWindow& owner, int ownerWidth, int ownerHeight,
                               float scale, std::string text, std::string caption)
    : mScale(scale), mText(std::move(text)), mCaption(std::move(caption)),
      mPixels(DeviceSize(kWidth, scale), DeviceSize(kHeight, scale))
{
  PopupFont();
  const int x = std::max(0, (ownerWidth - mPixels.Width()) / 2);
  const int y = std::max(0, (ownerHeight - mPixels.Height()) / 2);
  mWindow = ChildWindow::CreatePopup(owner, x, y, mPixels.Width(), mPixels.Height(), *this);
  if (mWindow) Draw();
}

IRECT MessageBoxView::ButtonRect()
{
  return IRECT(kWidth - kMargin - 80.0f, kHeight - kMargin - 28.0f, kWidth - kMargin,
               kHeight - kMargin);
}

void MessageBoxView::Draw()
{
  Canvas canvas(mPixels);
  canvas.SetTransform(Transform::Scaling(mScale, mScale));
  canvas.Clear(kPopupBackground);
  canvas.DrawRect(kPopupBorder, IRECT(0.5f, 0.5f, kWidth - 0.5f, kHeight - 0.5f));
  if (const Font* font = PopupFont())
  {
    const IText caption(16, kCaptionColour, kPopupFontId, EAlign::Near);
    const IText text(14, kPopupText, kPopupFontId, EAlign::Near);
    TextRenderer::DrawText(canvas, *font, caption, mCaption,
                           IRECT(kMargin, kMargin, kWidth - kMargin, kMargin + 22), {});
    TextRenderer::DrawText(canvas, *font, text, mText,
                           IRECT(kMargin, kMargin + 28, kWidth - kMargin, kMargin + 52), {});
    canvas.FillRect(kPopupAccent, ButtonRect());
    TextRenderer::DrawText(canvas, *font, IText(14, kPopupText, kPopupFontId), "OK", ButtonRect(),
                           {});
  }
  const WindowRect all{0, 0, mPixels.Width(), mPixels.Height()};
  mWindow->Present(mPixels.Data(), mPixels.Width(), mPixels.Height(), std::span(&all, 1));
}

void MessageBoxView::OnPointerDown(const PointerState& pointer, bool /*doubleClick*/)
{
  if (ButtonRect().Contains(pointer.x / mScale, pointer.y / mScale)) mFinished = true;
}

bool MessageBoxView::OnKey(const KeyEvent& key, bool isUp)
{
  if (!isUp && (key.vk == vk::kReturn || key.vk == vk::kEscape || key.vk == vk::kSpace))
    mFinished = true;
  return true;
}

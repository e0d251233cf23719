#include "ui/igraphics.h"

#include "graphics/font_registry.h"
#include "graphics/text_renderer.h"
#include "plugin/plug_processor.h"
#include "ui/picture_cache.h"
#include "ui/picture_controls.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Past this many separate dirty rectangles one frame redraws their common bounds instead.
constexpr std::size_t kMaxRegions = 32;
// Backing scales from here up use the double-size version of a bitmap.
constexpr float kDoubleSizeFrom = 1.5f;

PixelRect Union(const PixelRect& a, const PixelRect& b)
{
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Touch(const PixelRect& a, const PixelRect& b)
{
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

/** Adds r to regions, merging every region it touches into one, so that no pixel is drawn
    twice in a frame. */
void AddRegion(std::vector<PixelRect>& regions, PixelRect r)
{
  if (r.Empty()) return;
  for (std::size_t i = 0; i < regions.size();)
  {
    if (Touch(regions[i], r))
    {
      r = Union(regions[i], r);
      regions.erase(regions.begin() + std::ptrdiff_t(i));
      i = 0;
    }
    else
      ++i;
  }
  regions.push_back(r);
}

/** "name.png" -> "name@2x.png". */
std::string DoubleSizeName(std::string_view fileName)
{
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::string(fileName) + "@2x";
  return std::string(fileName.substr(0, dot)) + "@2x" + std::string(fileName.substr(dot));
}

bool IsMenuParameter(const IParam& param)
{
  return param.Type() == IParam::kTypeEnum ||
         (param.Type() == IParam::kTypeBool && param.NumDisplayTexts() > 0);
}
} // namespace

IGraphics::IGraphics(IPlugProcessor& delegate, int width, int height, float drawScale,
                     float screenScale)
    : mDelegate(delegate), mWidth(width), mHeight(height),
      mDrawScale(std::clamp(drawScale, kMinDrawScale, kMaxDrawScale)),
      mScreenScale(std::clamp(screenScale, kMinDrawScale, kMaxDrawScale))
{
  ResizePixels();
  mDelegate.SetEditor(this);
}

IGraphics::~IGraphics()
{
  mDelegate.SetEditor(nullptr);
}

bool IGraphics::LoadFont(std::string_view fontId, std::string_view fileName)
{
  return FontRegistry::Instance().Load(fontId, fileName);
}

IBitmap IGraphics::LoadBitmap(std::string_view fileName, int states, bool framesAreHorizontal,
                              int targetScale)
{
  const int scale = targetScale > 0 ? targetScale : (GetBackingScale() >= kDoubleSizeFrom ? 2 : 1);
  IBitmap bitmap{nullptr, 1, std::max(states, 1), framesAreHorizontal};
  if (scale == 2) bitmap.image = PictureCache::Instance().Png(DoubleSizeName(fileName));
  if (bitmap.image)
    bitmap.scale = 2;
  else
    bitmap.image = PictureCache::Instance().Png(fileName);
  return bitmap;
}

ISVG IGraphics::LoadSVG(std::string_view fileName)
{
  return ISVG{PictureCache::Instance().Svg(fileName)};
}

void IGraphics::Attach(std::unique_ptr<IControl> control, int tag, std::string_view group)
{
  IControl& attached = *mControls.emplace_back(std::move(control));
  attached.SetAttachment(this, tag, std::string(group));
  attached.OnInit();
  attached.OnAttached();
}

IControl* IGraphics::AttachBackground(std::string_view fileName)
{
  const IBitmap bitmap = LoadBitmap(fileName);
  auto control = std::make_unique<IBitmapControl>(IRECT(0, 0, bitmap.W(), bitmap.H()), bitmap);
  control->SetIgnoreMouse(true);
  mBackground = AttachControl(std::move(control));
  return mBackground;
}

IControl* IGraphics::GetControlWithTag(int tag) const
{
  for (const auto& control : mControls)
    if (control->GetTag() == tag) return control.get();
  return nullptr;
}

void IGraphics::ForControlInGroup(std::string_view group,
                                  const std::function<void(IControl&)>& func)
{
  for (const auto& control : mControls)
    if (control->GetGroup() == group) func(*control);
}

void IGraphics::ForAllControls(const std::function<void(IControl&)>& func)
{
  for (const auto& control : mControls)
    func(*control);
}

void IGraphics::SetAllControlsDirty()
{
  mAllInvalid = true;
}

void IGraphics::Resize(int width, int height, float drawScale)
{
  mWidth = width;
  mHeight = height;
  mDrawScale = std::clamp(drawScale, kMinDrawScale, kMaxDrawScale);
  ResizePixels();
  for (const auto& control : mControls)
    control->OnRescale();
  if (mPlatform) mPlatform->OnGraphicsResized(mPixels.Width(), mPixels.Height());
}

void IGraphics::SetScreenScale(float scale)
{
  mScreenScale = std::clamp(scale, kMinDrawScale, kMaxDrawScale);
  Resize(mWidth, mHeight, mDrawScale);
}

void IGraphics::ResizePixels()
{
  const float scale = GetBackingScale();
  mPixels = PixelBuffer(int(std::lround(float(mWidth) * scale)),
                        int(std::lround(float(mHeight) * scale)));
  mCanvas = std::make_unique<Canvas>(mPixels);
  mCanvas->SetTransform(Transform::Scaling(scale, scale));
  mAllInvalid = true;
}

const IBlend& IGraphics::BlendOrDefault(const IBlend* blend) const
{
  static constexpr IBlend kDefault;
  return blend ? *blend : kDefault;
}

void IGraphics::DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* blend)
{
  if (!svg.IsValid()) return;
  svg.picture->Draw(*mCanvas, svg.picture->FitTransform(bounds), BlendOrDefault(blend));
}

void IGraphics::DrawRotatedSVG(const ISVG& svg, float cx, float cy, float width, float height,
                               float angleDegrees, const IBlend* blend)
{
  if (!svg.IsValid()) return;
  svg.picture->Draw(*mCanvas, svg.picture->RotatedTransform(cx, cy, width, height, angleDegrees),
                    BlendOrDefault(blend));
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* blend)
{
  if (!bitmap.IsValid()) return;
  mCanvas->DrawImage(*bitmap.image,
                     IRECT(bounds.L, bounds.T, bounds.L + bitmap.W(), bounds.T + bitmap.H()),
                     BlendOrDefault(blend));
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2,
                         const IBlend* blend, float thickness)
{
  mCanvas->DrawLine(color, x1, y1, x2, y2, BlendOrDefault(blend), thickness);
}

void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend,
                         float thickness)
{
  mCanvas->DrawRect(color, bounds, BlendOrDefault(blend), thickness);
}

void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend)
{
  mCanvas->FillRect(color, bounds, BlendOrDefault(blend));
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius,
                              const IBlend* blend)
{
  mCanvas->FillRoundRect(color, bounds, cornerRadius, BlendOrDefault(blend));
}

void IGraphics::FillEllipse(const IColor& color, float cx, float cy, float rx, float ry,
                            const IBlend* blend)
{
  mCanvas->FillEllipse(color, cx, cy, rx, ry, BlendOrDefault(blend));
}

void IGraphics::FillConvexPolygon(const IColor& color, const float* x, const float* y, int count,
                                  const IBlend* blend)
{
  mCanvas->FillConvexPolygon(color, x, y, count, BlendOrDefault(blend));
}

IRECT IGraphics::MeasureText(const IText& text, std::string_view str, const IRECT& bounds) const
{
  const Font* font = FontRegistry::Instance().Find(text.mFont);
  return font ? TextRenderer::Measure(*font, text, str, bounds) : IRECT();
}

void IGraphics::DrawText(const IText& text, std::string_view str, const IRECT& bounds,
                         const IBlend* blend)
{
  if (const Font* font = FontRegistry::Instance().Find(text.mFont))
    TextRenderer::DrawText(*mCanvas, *font, text, str, bounds, BlendOrDefault(blend));
}

bool IGraphics::IsDirty() const
{
  if (mAllInvalid || !mInvalid.empty()) return true;
  return std::any_of(mControls.begin(), mControls.end(),
                     [](const auto& control) { return control->IsDirty(); });
}

PixelRect IGraphics::DeviceRect(const IRECT& r) const
{
  return mCanvas->DeviceRect(r).Intersect(mPixels.Bounds());
}

std::vector<PixelRect> IGraphics::Draw()
{
  for (const auto& control : mControls)
    control->Animate();
  std::vector<PixelRect> regions;
  if (mAllInvalid)
    regions.push_back(mPixels.Bounds());
  else
  {
    for (const IRECT& r : mInvalid)
      AddRegion(regions, DeviceRect(r));
    for (const auto& control : mControls)
      if (control->IsDirty()) AddRegion(regions, DeviceRect(control->GetRECT()));
    if (regions.size() > kMaxRegions)
    {
      PixelRect all = regions.front();
      for (const PixelRect& r : regions)
        all = Union(all, r);
      regions.assign(1, all);
    }
  }
  for (const PixelRect& region : regions)
    DrawRegion(region);
  mInvalid.clear();
  mAllInvalid = false;
  for (const auto& control : mControls)
    control->SetClean();
  return regions;
}

void IGraphics::DrawAll()
{
  mAllInvalid = true;
  Draw();
}

void IGraphics::DrawRegion(const PixelRect& region)
{
  mCanvas->SetClip(region);
  // Whatever no control covers stays black rather than showing an earlier frame.
  mCanvas->Clear(IColor(255, 0, 0, 0));
  for (const auto& control : mControls)
  {
    if (control->IsHidden()) continue;
    const PixelRect clip = DeviceRect(control->GetRECT()).Intersect(region);
    if (clip.Empty()) continue;
    mCanvas->SetClip(clip);
    control->Draw(*this);
  }
  mCanvas->ResetClip();
}

double IGraphics::NowMs() const
{
  if (mClock) return mClock();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

IControl* IGraphics::GetMouseControl(float x, float y) const
{
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    IControl& control = **it;
    if (!control.IsHidden() && !control.GetIgnoreMouse() && control.IsHit(x, y)) return &control;
  }
  return nullptr;
}

void IGraphics::PressControl(IControl& control, float x, float y, const IMouseMod& mod,
                             bool doubleClick)
{
  mCaptured = &control;
  if (control.GetParamIdx() != IControl::kNoParameter)
    mDelegate.BeginEditFromEditor(control.GetParamIdx());
  if (doubleClick)
    control.OnMouseDblClick(x, y, mod);
  else
    control.OnMouseDown(x, y, mod);
  // A menu or text entry takes the pointer: the button's release goes to it, so the press ends
  // here.
  if (mCaptured == &control && (mMenu || mTextEntryControl)) ReleaseCapture(x, y, mod);
}

void IGraphics::ReleaseCapture(float x, float y, const IMouseMod& mod)
{
  IControl* control = mCaptured;
  control->OnMouseUp(x, y, mod);
  mCaptured = nullptr;
  if (control->GetParamIdx() != IControl::kNoParameter)
    mDelegate.EndEditFromEditor(control->GetParamIdx());
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mLastX = x;
  mLastY = y;
  if (mCaptured) return;
  IControl* control = GetMouseControl(x, y);
  if (!control) return;
  if (mod.R && control->GetParamIdx() != IControl::kNoParameter)
  {
    // A bound control's right press belongs to the host: automation, MIDI learn and the like.
    if (mPlatform) mPlatform->PopupHostContextMenu(control->GetParamIdx(), x, y);
    return;
  }
  PressControl(*control, x, y, mod, false);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  mLastX = x;
  mLastY = y;
  if (mCaptured) return;
  IControl* control = GetMouseControl(x, y);
  if (!control || (mod.R && control->GetParamIdx() != IControl::kNoParameter)) return;
  PressControl(*control, x, y, mod, true);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  mLastX = x;
  mLastY = y;
  if (mCaptured) ReleaseCapture(x, y, mod);
  UpdateMouseOver(x, y, mod);
}

void IGraphics::OnMouseMove(float x, float y, const IMouseMod& mod)
{
  const float dX = x - mLastX;
  const float dY = y - mLastY;
  mLastX = x;
  mLastY = y;
  if (mCaptured)
  {
    if (dX != 0.0f || dY != 0.0f) mCaptured->OnMouseDrag(x, y, dX, dY, mod);
    return;
  }
  UpdateMouseOver(x, y, mod);
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  IControl* control = GetMouseControl(x, y);
  if (!control || mCaptured) return;
  // One notch is a gesture of its own for the host.
  AsGesture(*control, [&] { control->OnMouseWheel(x, y, mod, d); });
}

void IGraphics::OnMouseOut()
{
  if (mCaptured || !mMouseOver) return;
  IControl* control = mMouseOver;
  mMouseOver = nullptr;
  control->OnMouseOut();
}

void IGraphics::UpdateMouseOver(float x, float y, const IMouseMod& mod)
{
  if (!mMouseOverEnabled) return;
  IControl* control = GetMouseControl(x, y);
  if (control != mMouseOver)
  {
    IControl* previous = mMouseOver;
    mMouseOver = control;
    if (previous) previous->OnMouseOut();
  }
  if (control) control->OnMouseOver(x, y, mod);
}

IControl* IGraphics::KeyTarget(float x, float y) const
{
  IControl* control = GetMouseControl(x, y);
  return control == mBackground ? nullptr : control;
}

bool IGraphics::OnKeyDown(float x, float y, const IKeyPress& key)
{
  if (IControl* control = KeyTarget(x, y); control && control->OnKeyDown(x, y, key)) return true;
  return mKeyHandler && mKeyHandler(key, false);
}

bool IGraphics::OnKeyUp(float x, float y, const IKeyPress& key)
{
  if (IControl* control = KeyTarget(x, y); control && control->OnKeyUp(x, y, key)) return true;
  return mKeyHandler && mKeyHandler(key, true);
}

void IGraphics::HideMouseCursor(bool hide, bool lock)
{
  if (mPlatform) mPlatform->HideMouseCursor(hide, lock);
}

void IGraphics::PromptForFile(const std::string& fileName, const std::string& folder,
                              const std::string& extension, IFileDialogCompletion completion)
{
  if (mPlatform) mPlatform->PromptForFile(fileName, folder, extension, std::move(completion));
}

void IGraphics::PromptForDirectory(const std::string& folder, IFileDialogCompletion completion)
{
  if (mPlatform) mPlatform->PromptForDirectory(folder, std::move(completion));
}

void IGraphics::ShowMessageBox(const std::string& text, const std::string& caption)
{
  if (mPlatform) mPlatform->ShowMessageBox(text, caption);
}

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds)
{
  const IParam* param = control.GetParam();
  if (!param) return;
  if (IsMenuParameter(*param))
  {
    auto menu = std::make_unique<IPopupMenu>();
    const double current = param->Value();
    for (const IParam::DisplayText& entry : param->DisplayTexts())
      menu->AddItem(std::string(entry.text.view()), entry.value == current
                                                        ? IPopupMenu::Item::kChecked
                                                        : IPopupMenu::Item::kNoFlags);
    CreatePopupMenu(control, std::move(menu), bounds);
    return;
  }
  mTextEntryControl = &control;
  control.SetDirty(false);
  if (mPlatform)
    mPlatform->ShowTextEntry(bounds, control.GetText(),
                             std::string(param->CurrentValueText().view()));
}

void IGraphics::CreatePopupMenu(IControl& control, std::unique_ptr<IPopupMenu> menu,
                                const IRECT& bounds)
{
  mMenu = std::move(menu);
  mMenuControl = &control;
  if (mPlatform) mPlatform->ShowPopupMenu(*mMenu, bounds);
}

void IGraphics::OnPopupMenuClosed(IPopupMenu* menuWithChoice)
{
  // The menu lives until its choice has been handled.
  const std::unique_ptr<IPopupMenu> menu = std::move(mMenu);
  IControl* control = std::exchange(mMenuControl, nullptr);
  if (!menu || !menuWithChoice) return;
  menuWithChoice->ExecCompletion();
  if (control) AsGesture(*control, [&] { control->OnPopupMenuSelection(menuWithChoice); });
}

void IGraphics::OnTextEntryClosed(const std::string* text)
{
  IControl* control = std::exchange(mTextEntryControl, nullptr);
  if (!control) return;
  control->SetDirty(false);
  if (text) AsGesture(*control, [&] { control->OnTextEntryCompletion(*text); });
}

void IGraphics::AsGesture(IControl& control, const std::function<void()>& change)
{
  const int index = control.GetParamIdx();
  if (index != IControl::kNoParameter) mDelegate.BeginEditFromEditor(index);
  change();
  if (index != IControl::kNoParameter) mDelegate.EndEditFromEditor(index);
}

void IGraphics::InvalidateRect(const IRECT& r)
{
  mInvalid.push_back(r);
}

void IGraphics::SendValueToControls(int index, double normalised)
{
  for (const auto& control : mControls)
    if (control->GetParamIdx() == index) control->SetValueFromDelegate(normalised);
}

void IGraphics::SendMidiToControls(const IMidiMsg& msg)
{
  for (const auto& control : mControls)
    control->OnMidi(msg);
}

void IGraphics::OnParamChangeUI(int index)
{
  if (mParamChangeFunc) mParamChangeFunc(index);
}

void IGraphics::OnIdleTick()
{
  if (mIdleFunc) mIdleFunc();
}

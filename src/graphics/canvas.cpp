#include "graphics/canvas.h"

#include "graphics/image.h"
#include "graphics/pixel_format.h"
#include "graphics/row_blender.h"
#include "graphics/scaled_image_cache.h"
#include "graphics/span_compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/** A device coordinate rounded to the nearest whole pixel, held to a range safe for int. */
int RoundedPixel(float v)
{
  constexpr float kLimit = 1 << 24;
  if (!(v > -kLimit)) return -(1 << 24);
  if (!(v < kLimit)) return 1 << 24;
  return static_cast<int>(std::floor(v + 0.5f));
}

/** True when v is within rounding of a whole number. */
bool NearWhole(float v)
{
  return std::fabs(v - std::floor(v + 0.5f)) < 1e-3f;
}
} // namespace

Canvas::Canvas(PixelBuffer& target) : mTarget(target), mClip(target.Bounds()) {}

void Canvas::SetClip(const PixelRect& clip)
{
  mClip = clip.Intersect(mTarget.Bounds());
}

void Canvas::SetClipRect(const IRECT& r)
{
  SetClip(DeviceRect(r));
}

void Canvas::ResetClip()
{
  mClip = mTarget.Bounds();
}

PixelRect Canvas::DeviceRect(const IRECT& r) const
{
  const Point a = mTransform.Apply({r.L, r.T});
  const Point b = mTransform.Apply({r.R, r.B});
  return {RoundedPixel(std::min(a.x, b.x)), RoundedPixel(std::min(a.y, b.y)),
          RoundedPixel(std::max(a.x, b.x)), RoundedPixel(std::max(a.y, b.y))};
}

void Canvas::Clear(const IColor& colour)
{
  const uint32_t p = pixel::FromColor(colour);
  for (int y = mClip.y0; y < mClip.y1; ++y)
    std::fill(mTarget.Row(y) + mClip.x0, mTarget.Row(y) + mClip.x1, p);
}

void Canvas::FillLines(const Paint& paint, FillRule rule, const IBlend& blend)
{
  if (mLines.Empty()) return;
  const PaintShader shader(paint, mTransform);
  SpanCompositor compositor(mTarget, shader, blend);
  mRasterizer.Fill(mLines, rule, mClip, compositor);
}

void Canvas::FillPath(const Path& path, const Paint& paint, FillRule rule, const IBlend& blend)
{
  mLines.Flatten(path, mTransform, kTolerance);
  FillLines(paint, rule, blend);
}

void Canvas::StrokePath(const Path& path, const StrokeStyle& style, const Paint& paint,
                        const IBlend& blend)
{
  // Stroked in user units, so a stretched or skewed transform stretches the stroke too.
  const float scale = std::max(mTransform.AverageScale(), 1e-6f);
  mUserLines.Flatten(path, {}, kTolerance / scale);
  mStroker.Stroke(mUserLines, style, kTolerance / scale, mOutline);
  mLines.Clear();
  const std::vector<Point>& pts = mOutline.Points();
  for (const PolylineSet::Contour& c : mOutline.Contours())
  {
    mLines.BeginContour(mTransform.Apply(pts[c.first]));
    for (uint32_t i = 1; i < c.count; ++i)
      mLines.Add(mTransform.Apply(pts[c.first + i]));
    mLines.EndContour(true);
  }
  FillLines(paint, FillRule::NonZero, blend);
}

void Canvas::FillRect(const IColor& colour, const IRECT& r, const IBlend& blend)
{
  mScratch.Clear();
  mScratch.AddRect(r.L, r.T, r.W(), r.H());
  FillPath(mScratch, Paint::Solid(colour), FillRule::NonZero, blend);
}

void Canvas::DrawRect(const IColor& colour, const IRECT& r, const IBlend& blend, float thickness)
{
  mScratch.Clear();
  mScratch.AddRect(r.L, r.T, r.W(), r.H());
  StrokeStyle style;
  style.width = thickness;
  StrokePath(mScratch, style, Paint::Solid(colour), blend);
}

void Canvas::FillRoundRect(const IColor& colour, const IRECT& r, float cornerRadius,
                           const IBlend& blend)
{
  mScratch.Clear();
  mScratch.AddRoundRect(r.L, r.T, r.W(), r.H(), cornerRadius, cornerRadius);
  FillPath(mScratch, Paint::Solid(colour), FillRule::NonZero, blend);
}

void Canvas::FillEllipse(const IColor& colour, float cx, float cy, float rx, float ry,
                         const IBlend& blend)
{
  mScratch.Clear();
  mScratch.AddEllipse(cx, cy, rx, ry);
  FillPath(mScratch, Paint::Solid(colour), FillRule::NonZero, blend);
}

void Canvas::FillConvexPolygon(const IColor& colour, const float* x, const float* y, int count,
                               const IBlend& blend)
{
  mScratch.Clear();
  for (int i = 0; i < count; ++i)
  {
    if (i == 0)
      mScratch.MoveTo(x[i], y[i]);
    else
      mScratch.LineTo(x[i], y[i]);
  }
  mScratch.Close();
  FillPath(mScratch, Paint::Solid(colour), FillRule::NonZero, blend);
}

void Canvas::DrawLine(const IColor& colour, float x1, float y1, float x2, float y2,
                      const IBlend& blend, float thickness)
{
  mScratch.Clear();
  mScratch.MoveTo(x1, y1);
  mScratch.LineTo(x2, y2);
  StrokeStyle style;
  style.width = thickness;
  StrokePath(mScratch, style, Paint::Solid(colour), blend);
}

void Canvas::DrawImage(const Image& image, const IRECT& dest, const IBlend& blend)
{
  if (image.Width() == 0 || image.Height() == 0 || dest.Empty()) return;
  if (mTransform.IsAxisAligned())
  {
    const Point a = mTransform.Apply({dest.L, dest.T});
    const Point b = mTransform.Apply({dest.R, dest.B});
    const int w = RoundedPixel(std::fabs(b.x - a.x));
    const int h = RoundedPixel(std::fabs(b.y - a.y));
    if (w <= 0 || h <= 0 || w > (1 << 15) || h > (1 << 15)) return;
    Blit(ScaledImageCache::Instance().Get(image, w, h), RoundedPixel(std::min(a.x, b.x)),
         RoundedPixel(std::min(a.y, b.y)), blend);
    return;
  }
  const Transform place = Transform::Translation(dest.L, dest.T) *
                          Transform::Scaling(dest.W() / image.Width(), dest.H() / image.Height());
  DrawImage(image, place, blend);
}

void Canvas::DrawImage(const Image& image, const Transform& imageToUser, const IBlend& blend)
{
  if (image.Width() == 0 || image.Height() == 0) return;
  const Transform toDevice = mTransform * imageToUser;
  if (toDevice.a == 1.0f && toDevice.d == 1.0f && toDevice.IsAxisAligned() &&
      NearWhole(toDevice.e) && NearWhole(toDevice.f))
  {
    Blit(image, RoundedPixel(toDevice.e), RoundedPixel(toDevice.f), blend);
    return;
  }
  mScratch.Clear();
  mScratch.AddRect(0.0f, 0.0f, float(image.Width()), float(image.Height()));
  mLines.Flatten(mScratch, toDevice, kTolerance);
  Paint paint = Paint::ImagePattern(image);
  paint.SetTransform(imageToUser);
  FillLines(paint, FillRule::NonZero, blend);
}

void Canvas::Blit(const Image& image, int x, int y, const IBlend& blend)
{
  const PixelRect area = PixelRect{x, y, x + image.Width(), y + image.Height()}.Intersect(mClip);
  if (area.Empty()) return;
  const uint32_t weight = OpacityByte(blend.weight);
  const bool copy = image.IsOpaque() && weight == 255 && blend.method == EBlend::SrcOver;
  for (int row = area.y0; row < area.y1; ++row)
  {
    const uint32_t* src = image.Pixels().Row(row - y) + (area.x0 - x);
    uint32_t* dst = mTarget.Row(row) + area.x0;
    if (copy)
      std::memcpy(dst, src, sizeof(uint32_t) * std::size_t(area.Width()));
    else
      BlendRow(dst, src, nullptr, area.Width(), blend.method, weight);
  }
}

void Canvas::BlendMask(const uint8_t* coverage, int width, int height, int stride, int x, int y,
                       uint32_t colour, const IBlend& blend)
{
  const PixelRect area = PixelRect{x, y, x + width, y + height}.Intersect(mClip);
  if (area.Empty()) return;
  const uint32_t weight = OpacityByte(blend.weight);
  for (int row = area.y0; row < area.y1; ++row)
    BlendSolidRow(mTarget.Row(row) + area.x0, colour,
                  coverage + std::size_t(row - y) * stride + (area.x0 - x), area.Width(),
                  blend.method, weight);
}

#include "graphics/paint.h"

#include "graphics/image.h"
#include "graphics/pixel_format.h"

#include <algorithm>
#include <cmath>

namespace
{
// A focal point on or outside the circle has no defined gradient; it is kept this far inside.
constexpr float kMaxFocalDistance = 0.999f;

/** v held to lo..hi, NaN at lo: safe to convert to an integer afterwards. */
float Held(float v, float lo, float hi)
{
  return v >= lo ? (v <= hi ? v : hi) : lo;
}

int Lerp(int a, int b, float t)
{
  // Both ends are 0..255, so adding 0.5 and truncating rounds to nearest.
  return static_cast<int>(float(a) + float(b - a) * t + 0.5f);
}

/** Two premultiplied pixels mixed by wa / 256 and (256 - wa) / 256, per channel. */
uint32_t Mix(uint32_t p, uint32_t q, uint32_t wq)
{
  const uint32_t wp = 256 - wq;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((((p >> shift) & 0xFF) * wp + ((q >> shift) & 0xFF) * wq + 128) >> 8) << shift;
  return out;
}
} // namespace

Paint Paint::Solid(const IColor& color)
{
  Paint p;
  p.mColor = color;
  return p;
}

Paint Paint::LinearGradient(Point start, Point end, std::vector<GradientStop> stops)
{
  Paint p;
  p.mKind = Kind::Linear;
  p.mStart = start;
  p.mEnd = end;
  p.mStops = std::move(stops);
  return p;
}

Paint Paint::RadialGradient(Point centre, float radius, Point focal,
                            std::vector<GradientStop> stops)
{
  Paint p;
  p.mKind = Kind::Radial;
  p.mStart = centre;
  p.mRadius = radius;
  const Point offset = focal - centre;
  const float distance = Length(offset);
  const float limit = kMaxFocalDistance * radius;
  p.mEnd = distance > limit && distance > 0.0f ? centre + offset * (limit / distance) : focal;
  p.mStops = std::move(stops);
  return p;
}

Paint Paint::ImagePattern(const Image& image)
{
  Paint p;
  p.mKind = Kind::Image;
  p.mImage = &image;
  return p;
}

Paint& Paint::SetTransform(const Transform& paintToUser)
{
  mTransform = paintToUser;
  return *this;
}

Paint& Paint::SetOpacity(float opacity)
{
  mOpacity *= Held(opacity, 0.0f, 1.0f);
  return *this;
}

PaintShader::PaintShader(const Paint& paint, const Transform& userToDevice)
    : mKind(paint.GetKind()), mDeviceToPaint((userToDevice * paint.GetTransform()).Inverted())
{
  const float opacity = paint.Opacity();
  switch (mKind)
  {
  case Paint::Kind::Solid:
  {
    IColor c = paint.Color();
    c.A = static_cast<int>(std::lround(std::clamp(c.A, 0, 255) * opacity));
    mSolid = pixel::FromColor(c);
    break;
  }
  case Paint::Kind::Linear:
  {
    mStart = paint.Start();
    const Point d = paint.End() - paint.Start();
    const float len2 = Dot(d, d);
    mDirection = len2 > 0.0f ? d * (1.0f / len2) : Point{};
    BuildColorTable(paint.Stops(), opacity);
    break;
  }
  case Paint::Kind::Radial:
    mStart = paint.Start();
    mEnd = paint.End();
    mRadius = paint.Radius();
    mInverseA = 1.0f / (Dot(mStart - mEnd, mStart - mEnd) - mRadius * mRadius);
    BuildColorTable(paint.Stops(), opacity);
    break;
  case Paint::Kind::Image:
  {
    // Image pixels per device pixel; above 2 a smaller level keeps bilinear sampling faithful.
    float scale = mDeviceToPaint.AverageScale();
    int level = 0;
    while (scale >= 2.0f && level < 30)
    {
      scale *= 0.5f;
      ++level;
    }
    mLevel = &paint.GetImage()->MipLevel(level);
    mLevelScale = mLevel->Width() > 0 && paint.GetImage()->Width() > 0
                      ? float(mLevel->Width()) / float(paint.GetImage()->Width())
                      : 1.0f;
    mImageOpacity = static_cast<uint32_t>(std::lround(Held(opacity, 0.0f, 1.0f) * 255.0f));
    break;
  }
  }
}

void PaintShader::BuildColorTable(const std::vector<GradientStop>& stops, float opacity)
{
  if (stops.empty())
  {
    mTable.fill(0u);
    return;
  }
  // Offsets never go back (SVG's rule), so the table is filled left to right.
  std::vector<GradientStop> s = stops;
  float previous = 0.0f;
  for (GradientStop& stop : s)
  {
    stop.offset = std::max(previous, Held(stop.offset, 0.0f, 1.0f));
    previous = stop.offset;
  }
  std::size_t next = 0;
  for (int i = 0; i < 256; ++i)
  {
    const float t = float(i) / 255.0f;
    while (next < s.size() && s[next].offset < t)
      ++next;
    IColor c;
    if (next == 0)
      c = s.front().color;
    else if (next == s.size())
      c = s.back().color;
    else
    {
      const GradientStop& a = s[next - 1];
      const GradientStop& b = s[next];
      const float span = b.offset - a.offset;
      const float u = span > 0.0f ? (t - a.offset) / span : 1.0f;
      c = {Lerp(a.color.A, b.color.A, u), Lerp(a.color.R, b.color.R, u),
           Lerp(a.color.G, b.color.G, u), Lerp(a.color.B, b.color.B, u)};
    }
    c.A = Lerp(0, std::clamp(c.A, 0, 255), Held(opacity, 0.0f, 1.0f));
    mTable[i] = pixel::FromColor(c);
  }
}

float PaintShader::LinearPosition(Point p) const
{
  if (mDirection == Point{}) return 1.0f;
  return Dot(p - mStart, mDirection);
}

float PaintShader::RadialPosition(Point p) const
{
  if (!(mRadius > 0.0f)) return 1.0f;
  // The t whose circle, between the focal point (t = 0) and the outer circle (t = 1), passes
  // through p: |p - f - t (c - f)| = t r, the larger root.
  const Point cd = mStart - mEnd;
  const Point pd = p - mEnd;
  const float a = Dot(cd, cd) - mRadius * mRadius; // < 0: the focal point is inside
  const float b = Dot(pd, cd);
  const float c = Dot(pd, pd);
  const float disc = std::max(0.0f, b * b - a * c);
  return (b - std::sqrt(disc)) * mInverseA;
}

uint32_t PaintShader::TableAt(float t) const
{
  return mTable[static_cast<int>(Held(t, 0.0f, 1.0f) * 255.0f + 0.5f)];
}

uint32_t PaintShader::SampleImage(Point p) const
{
  const int w = mLevel->Width();
  const int h = mLevel->Height();
  if (w == 0 || h == 0) return 0u;
  // Bilinear between the four nearest pixel centres, edges repeated.
  const float u = Held(p.x * mLevelScale - 0.5f, -1.0f, float(w));
  const float v = Held(p.y * mLevelScale - 0.5f, -1.0f, float(h));
  const float fu = std::floor(u);
  const float fv = std::floor(v);
  const int x0 = static_cast<int>(fu);
  const int y0 = static_cast<int>(fv);
  const uint32_t wx = static_cast<uint32_t>((u - fu) * 256.0f + 0.5f);
  const uint32_t wy = static_cast<uint32_t>((v - fv) * 256.0f + 0.5f);
  const int xa = std::clamp(x0, 0, w - 1);
  const int xb = std::clamp(x0 + 1, 0, w - 1);
  const uint32_t* r0 = mLevel->Row(std::clamp(y0, 0, h - 1));
  const uint32_t* r1 = mLevel->Row(std::clamp(y0 + 1, 0, h - 1));
  const uint32_t top = Mix(r0[xa], r0[xb], wx);
  const uint32_t bottom = Mix(r1[xa], r1[xb], wx);
  return pixel::Scale(Mix(top, bottom, wy), mImageOpacity);
}

void PaintShader::ShadeRow(int x, int y, int count, uint32_t* out) const
{
  if (mKind == Paint::Kind::Solid)
  {
    std::fill(out, out + count, mSolid);
    return;
  }
  // Paint coordinates move by a constant step from one pixel centre to the next.
  Point p = mDeviceToPaint.Apply({float(x) + 0.5f, float(y) + 0.5f});
  const Point step = mDeviceToPaint.ApplyVector({1.0f, 0.0f});
  for (int i = 0; i < count; ++i)
  {
    const Point q = p + step * float(i);
    switch (mKind)
    {
    case Paint::Kind::Linear:
      out[i] = TableAt(LinearPosition(q));
      break;
    case Paint::Kind::Radial:
      out[i] = TableAt(RadialPosition(q));
      break;
    default:
      out[i] = SampleImage(q);
      break;
    }
  }
}

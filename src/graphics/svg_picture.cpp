#include "graphics/svg_picture.h"

#include <algorithm>

SvgPicture::SvgPicture(float width, float height, std::vector<SvgShape> shapes,
                       std::vector<SvgGradient> gradients)
    : mWidth(width), mHeight(height), mShapes(std::move(shapes)), mGradients(std::move(gradients))
{
}

namespace
{
/** The uniform scale that fits a picture into width x height; 1 for a picture without size. */
float FitScale(float pictureWidth, float pictureHeight, float width, float height)
{
  if (!(pictureWidth > 0.0f && pictureHeight > 0.0f)) return 1.0f;
  return std::min(width / pictureWidth, height / pictureHeight);
}
} // namespace

Transform SvgPicture::FitTransform(const IRECT& bounds) const
{
  const float s = FitScale(mWidth, mHeight, bounds.W(), bounds.H());
  return {s, 0, 0, s, bounds.L, bounds.T};
}

Transform SvgPicture::RotatedTransform(float cx, float cy, float width, float height,
                                       float degrees) const
{
  const float s = FitScale(mWidth, mHeight, width, height);
  return Transform::Translation(cx, cy) * Transform::Rotation(degrees) * Transform::Scaling(s, s) *
         Transform::Translation(-mWidth / 2, -mHeight / 2);
}

Paint SvgPicture::MakePaint(const SvgPaint& paint, const SvgShape& shape, float opacity) const
{
  if (paint.kind == SvgPaint::Kind::Color) return Paint::Solid(paint.color).SetOpacity(opacity);
  const SvgGradient& g = mGradients[paint.gradient];
  Paint p = g.radial ? Paint::RadialGradient(g.start, g.radius, g.end, g.stops)
                     : Paint::LinearGradient(g.start, g.end, g.stops);
  Transform toUser = g.transform;
  if (!g.userSpace)
  {
    // Gradient units are fractions of the shape's box.
    const Point size = shape.boxMax - shape.boxMin;
    toUser = Transform{size.x, 0, 0, size.y, shape.boxMin.x, shape.boxMin.y} * g.transform;
  }
  p.SetTransform(toUser);
  p.SetOpacity(opacity);
  return p;
}

void SvgPicture::Draw(Canvas& canvas, const Transform& pictureToUser, const IBlend& blend) const
{
  const Transform saved = canvas.GetTransform();
  for (const SvgShape& shape : mShapes)
  {
    canvas.SetTransform(saved * pictureToUser * shape.transform);
    if (shape.fill.kind != SvgPaint::Kind::None)
      canvas.FillPath(shape.path, MakePaint(shape.fill, shape, shape.fillOpacity), shape.fillRule,
                      blend);
    if (shape.stroke.kind != SvgPaint::Kind::None)
      canvas.StrokePath(shape.path, shape.strokeStyle,
                        MakePaint(shape.stroke, shape, shape.strokeOpacity), blend);
  }
  canvas.SetTransform(saved);
}

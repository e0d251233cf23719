#pragma once
// Paint: what fills the inside of a shape: one colour, a linear or radial gradient, or an image.
// Gradients and images are defined in paint coordinates, placed in the drawing's user
// coordinates by the paint's transform; outside their range gradients repeat their end colours.
//
// PaintShader: a paint prepared for one drawing (its colour table built and its coordinates
// mapped to device pixels), producing premultiplied pixels row by row.

#include "graphics/icolor.h"
#include "graphics/transform.h"

#include <array>
#include <cstdint>
#include <vector>

class Image;
class PixelBuffer;

struct GradientStop
{
  float offset = 0.0f; // 0..1 along the gradient
  IColor color;
};

class Paint
{
public:
  enum class Kind
  {
    Solid,
    Linear,
    Radial,
    Image,
  };

  static Paint Solid(const IColor& color);
  /** Colour stops along the line from start to end; offsets are held to 0..1 and to order. */
  static Paint LinearGradient(Point start, Point end, std::vector<GradientStop> stops);
  /** Colour stops from the focal point (offset 0) to the circle (centre, radius) (offset 1);
      a focal point outside the circle is moved just inside it. */
  static Paint RadialGradient(Point centre, float radius, Point focal,
                              std::vector<GradientStop> stops);
  /** The image's pixels, its top-left corner at the paint origin, one pixel per unit; it must
      outlive the paint. */
  static Paint ImagePattern(const Image& image);

  /** Places the paint coordinates in user coordinates (applied before the drawing's). */
  Paint& SetTransform(const Transform& paintToUser);
  /** Multiplies the paint's alpha by opacity (0..1). */
  Paint& SetOpacity(float opacity);

  Kind GetKind() const { return mKind; }
  const IColor& Color() const { return mColor; }
  const Transform& GetTransform() const { return mTransform; }
  const std::vector<GradientStop>& Stops() const { return mStops; }
  float Opacity() const { return mOpacity; }
  Point Start() const { return mStart; }
  Point End() const { return mEnd; }
  float Radius() const { return mRadius; }
  const Image* GetImage() const { return mImage; }

private:
  Kind mKind = Kind::Solid;
  IColor mColor;
  Transform mTransform;
  std::vector<GradientStop> mStops;
  Point mStart; // linear start, radial centre
  Point mEnd;   // linear end, radial focal point
  float mRadius = 0.0f;
  float mOpacity = 1.0f;
  const Image* mImage = nullptr;
};

class PaintShader
{
public:
  /** The paint as seen through userToDevice. */
  PaintShader(const Paint& paint, const Transform& userToDevice);

  /** True when every pixel gets SolidPixel(). */
  bool IsSolid() const { return mKind == Paint::Kind::Solid; }
  uint32_t SolidPixel() const { return mSolid; }
  /** The premultiplied paint at the centres of pixels (x .. x + count - 1, y). */
  void ShadeRow(int x, int y, int count, uint32_t* out) const;

private:
  void BuildColorTable(const std::vector<GradientStop>& stops, float opacity);
  /** The gradient position of a point in paint coordinates. */
  float LinearPosition(Point p) const;
  float RadialPosition(Point p) const;
  uint32_t TableAt(float t) const;
  uint32_t SampleImage(Point p) const;

  Paint::Kind mKind;
  uint32_t mSolid = 0;
  Transform mDeviceToPaint;
  std::array<uint32_t, 256> mTable{};
  // Linear: start and direction over its squared length. Radial: centre, focal, radius.
  Point mStart;
  Point mEnd;
  Point mDirection;
  float mRadius = 0.0f;
  float mInverseA = 0.0f; // radial: 1 / (|centre - focal|^2 - radius^2)
  // Image: the mipmap level sampled, its size, and the scale from level 0 to it.
  const PixelBuffer* mLevel = nullptr;
  float mLevelScale = 1.0f;
  uint32_t mImageOpacity = 255;
};

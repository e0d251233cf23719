#pragma once
// SvgPicture: a vector picture read from SVG text, as shapes the canvas draws: each an outline
// in its own user coordinates with its transform, fill and stroke. Drawn at any scale it stays
// crisp, which is why knobs, handles and switch strips are pictures and not bitmaps.
//
// Thread contract: immutable after reading; draw it from any number of canvases.

#include "graphics/canvas.h"
#include "graphics/coverage_rasterizer.h"
#include "graphics/iblend.h"
#include "graphics/icolor.h"
#include "graphics/irect.h"
#include "graphics/paint.h"
#include "graphics/path.h"
#include "graphics/stroker.h"
#include "graphics/transform.h"

#include <vector>

struct SvgGradient
{
  bool radial = false;
  bool userSpace = false;  // coordinates in user units; otherwise in the shape's box
  Transform transform;     // gradientTransform
  Point start{0.0f, 0.0f}; // linear x1, y1; radial centre cx, cy
  Point end{1.0f, 0.0f};   // linear x2, y2; radial focal fx, fy
  float radius = 0.5f;     // radial r
  std::vector<GradientStop> stops;
};

struct SvgPaint
{
  enum class Kind
  {
    None,
    Color,
    Gradient,
  };
  Kind kind = Kind::None;
  IColor color;
  int gradient = -1; // index into SvgPicture::Gradients()
};

struct SvgShape
{
  Path path;           // user coordinates
  Transform transform; // user coordinates to picture coordinates
  SvgPaint fill;
  SvgPaint stroke;
  float fillOpacity = 1.0f; // opacity and fill-opacity together
  float strokeOpacity = 1.0f;
  FillRule fillRule = FillRule::NonZero;
  StrokeStyle strokeStyle;
  Point boxMin; // the outline's bounding box in user coordinates, for gradients in its units
  Point boxMax;
};

class SvgPicture
{
public:
  SvgPicture() = default;
  SvgPicture(float width, float height, std::vector<SvgShape> shapes,
             std::vector<SvgGradient> gradients);

  /** Size in pixels, from the width and height of the root element (or its view box). */
  float Width() const { return mWidth; }
  float Height() const { return mHeight; }
  bool Empty() const { return mShapes.empty(); }
  const std::vector<SvgShape>& Shapes() const { return mShapes; }
  const std::vector<SvgGradient>& Gradients() const { return mGradients; }

  /** Placement in bounds: scaled uniformly by min(bounds width / Width(), bounds height /
      Height()), the top-left corner at (L, T). */
  Transform FitTransform(const IRECT& bounds) const;
  /** Placement fitted into width x height, centred on (cx, cy) and turned clockwise by degrees
      about that centre. */
  Transform RotatedTransform(float cx, float cy, float width, float height, float degrees) const;
  /** Every shape in order, picture coordinates mapped to the canvas's user coordinates by
      pictureToUser. */
  void Draw(Canvas& canvas, const Transform& pictureToUser, const IBlend& blend = {}) const;

private:
  Paint MakePaint(const SvgPaint& paint, const SvgShape& shape, float opacity) const;

  float mWidth = 0.0f;
  float mHeight = 0.0f;
  std::vector<SvgShape> mShapes;
  std::vector<SvgGradient> mGradients;
};

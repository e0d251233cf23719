#pragma once
// Canvas: draws paths, shapes and images into a pixel buffer. Coordinates are user units mapped
// to device pixels by the canvas transform (the editor's draw scale), and every drawing is
// limited to the clip rectangle. The canvas knows nothing of windows: the buffer is shown by
// whoever owns it.
//
// Thread contract: one canvas per thread; draw from the thread that owns the buffer.

#include "graphics/coverage_rasterizer.h"
#include "graphics/iblend.h"
#include "graphics/icolor.h"
#include "graphics/irect.h"
#include "graphics/paint.h"
#include "graphics/path.h"
#include "graphics/pixel_buffer.h"
#include "graphics/polyline_set.h"
#include "graphics/stroker.h"
#include "graphics/transform.h"

class Image;

class Canvas
{
public:
  /** Curves are flattened to within this many device pixels. */
  static constexpr float kTolerance = 0.1f;

  explicit Canvas(PixelBuffer& target);

  /** Maps user coordinates to device pixels. */
  void SetTransform(const Transform& userToDevice) { mTransform = userToDevice; }
  const Transform& GetTransform() const { return mTransform; }
  /** Limits drawing to the device pixels of clip inside the buffer. */
  void SetClip(const PixelRect& clip);
  /** Limits drawing to the user rectangle r, its mapped edges rounded to whole pixels (the
      transform must not rotate). */
  void SetClipRect(const IRECT& r);
  void ResetClip();
  const PixelRect& Clip() const { return mClip; }
  /** The device pixels a user rectangle maps to, edges rounded to whole pixels. */
  PixelRect DeviceRect(const IRECT& r) const;

  /** Every pixel inside the clip set to colour (no blending). */
  void Clear(const IColor& colour);
  void FillPath(const Path& path, const Paint& paint, FillRule rule = FillRule::NonZero,
                const IBlend& blend = {});
  /** The path's outline; the width is in user units. */
  void StrokePath(const Path& path, const StrokeStyle& style, const Paint& paint,
                  const IBlend& blend = {});

  void FillRect(const IColor& colour, const IRECT& r, const IBlend& blend = {});
  /** The rectangle's outline, centred on its edges. */
  void DrawRect(const IColor& colour, const IRECT& r, const IBlend& blend = {},
                float thickness = 1.0f);
  void FillRoundRect(const IColor& colour, const IRECT& r, float cornerRadius,
                     const IBlend& blend = {});
  void FillEllipse(const IColor& colour, float cx, float cy, float rx, float ry,
                   const IBlend& blend = {});
  /** The polygon through the points in order. */
  void FillConvexPolygon(const IColor& colour, const float* x, const float* y, int count,
                         const IBlend& blend = {});
  /** A straight line with butt ends. */
  void DrawLine(const IColor& colour, float x1, float y1, float x2, float y2,
                const IBlend& blend = {}, float thickness = 1.0f);
  /** The image stretched over dest. Without rotation it is resampled once per size (box filter
      when shrinking) and copied to whole pixels; otherwise drawn as a rotated image. */
  void DrawImage(const Image& image, const IRECT& dest, const IBlend& blend = {});
  /** The image placed by imageToUser (one unit per image pixel), sampled bilinearly from the
      mipmap level that matches its scale. */
  void DrawImage(const Image& image, const Transform& imageToUser, const IBlend& blend = {});
  /** An 8-bit coverage mask (stride bytes per row) in device pixels at (x, y), painted with one
      premultiplied colour: how glyphs reach the buffer. */
  void BlendMask(const uint8_t* coverage, int width, int height, int stride, int x, int y,
                 uint32_t colour, const IBlend& blend);

private:
  /** Fills mLines (device pixels) with paint. */
  void FillLines(const Paint& paint, FillRule rule, const IBlend& blend);
  /** The image copied with its top-left pixel at device (x, y). */
  void Blit(const Image& image, int x, int y, const IBlend& blend);

  PixelBuffer& mTarget;
  Transform mTransform;
  PixelRect mClip;
  CoverageRasterizer mRasterizer;
  Stroker mStroker;
  PolylineSet mLines;     // device pixels, to fill
  PolylineSet mUserLines; // user units, to stroke
  PolylineSet mOutline;   // a stroke's pieces in user units
  Path mScratch;
};

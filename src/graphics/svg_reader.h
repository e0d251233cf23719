#pragma once
// Reads the SVG pictures of the editor's artwork: paths with every path command, rect, circle,
// ellipse, line, polyline and polygon, groups with transforms, solid and gradient fills and
// strokes (linear and radial, in user or bounding-box units, stops with opacity), opacities, the
// fill rule, stroke width, caps, joins and miter limit, and the root's view box and size.
// Presentation attributes and the style attribute are both read. Anything else is skipped, and
// malformed input gives the part of the picture read before the fault (or an empty picture).

#include "graphics/svg_picture.h"

#include <string_view>

SvgPicture ReadSvg(std::string_view text);

// A design into the file of its format: the one call the command line, the
// render service and the window's Save as Image make for whatever format
// the file has.
//
//   PNG, JPEG, GIF, BMP, WebP   Render's picture through its encoder (ImageExport.h)
//   SVG, PDF                    the design's outlines and picture layers (VectorExport.h)
//   with an animation           GIF or WebP frames (Animation.h), the GIF's
//                               frames colour-keyed as a still GIF is, the
//                               WebP's with true alpha when the render's
//                               kind is Alpha
//
// Failures raise EPlatformError naming the target and the reason; a file is
// replaced only once complete; std::invalid_argument for an animation in a
// format that has none.
#pragma once

#include "engine/Design.h"
#include "engine/Render.h"
#include "export/Animation.h"
#include "export/ImageExport.h"

#include <optional>

struct TDesignOutput {
    TImageEncoding Encoding;
    bool OutlinesOnly = false;                // SVG and PDF
    std::optional<TAnimationPlan> Animation;  // GIF and WebP
};

void ExportDesign(const TDesign& design, const TImageRenderOptions& options, const TDesignOutput& output,
                  const TImageTarget& target);

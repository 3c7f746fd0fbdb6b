// Stroke: grows a coverage mask by a band of uniform width around its outside
// edge, round at corners and anti-aliased, as the shape an outside stroke
// paints (the text fill is drawn over it afterwards).
//
// Rule, per pixel p of the mask (coverage values c in 0..255):
//   the "inside" pixels are those with c >= 128; q is the inside pixel whose
//   centre is nearest to p's (ties: the leftmost, then the topmost) and
//   d = |p - q| the distance between the centres;
//   out(p) = max(in(p), StrokeCoverage(width, c(q), d^2)).
// StrokeCoverage puts the band's edge `width` pixels beyond the edge inside
// q, which lies c(q)/255 - 1/2 pixels from q's centre: so a straight edge of
// partly covered pixels keeps its sub-pixel position in the band's outer edge.
// Without an inside pixel, and for width <= 0, the mask stays as it is.
//
// Cost: a separable exact Euclidean distance transform with nearest-pixel
// tracking (one pass down the columns, then the lower envelope of parabolas
// along each row), so time is linear in the mask's pixels whatever the width.
// Temporary memory: 1 byte a pixel (2 for bands over 125 pixels wide), for
// the call only unless kept (StrokeScratch).
#pragma once

#include "engine/ArtScratch.h"
#include "platform/Graphics.h"

#include <cstdint>

constexpr int StrokeWidthMin = 1;
constexpr int StrokeWidthMax = 64;

// round(255 * clamp(width + coverage / 255 - sqrt(squaredDistance), 0, 1)).
std::uint8_t StrokeCoverage(int width, std::uint8_t coverage, std::int64_t squaredDistance);

// The scratch space of StrokeMask, for a caller that keeps it between calls.
struct StrokeScratch {
    TScratch<std::int16_t> Offsets;
};

// Applies the rule above in place over the view's Width x Height pixels.
// Without `scratch` the temporary memory is the call's own.
void StrokeMask(const MaskView& mask, int width, StrokeScratch* scratch = nullptr);

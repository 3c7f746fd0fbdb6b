// Bevel and emboss: the shading of the text as a raised (or sunken) surface
// under a light, as two coverage masks: the highlight's and the shadow's,
// blended in their colours over the text.
//
// Rule, over the view's Width x Height pixels (coverage c, pixels beyond the
// view outside; sizes in sixteenths of a pixel, s = 16 Size):
//   e = the pixel's edge distance (ArtDistance.h): how far it lies from the
//       shape's edge, inside or out, in sixteenths;
//   h = BevelHeight(style, technique, s, inside, e): the surface, a profile
//       P(t) over the slope (chisel P(t) = t, smooth P(t) = isqrt(t (2 s' - t)),
//       a quarter circle) placed by the style:
//         inner   inside P(min(e, s)), outside 0
//         outer   inside s, outside P'(s - min(e, s))
//         emboss  half the size on each side: inside s/2 + P(min(e, s/2)),
//                 outside P(s/2 - min(e, s/2))
//         pillow  P(min(e, s/2)) on both sides: the edge a groove
//       negated for the direction down;
//   the surface blurred by a box of r = BevelBoxRadius = Soften + 1, 2 r + 1
//   taps, along the rows, then down the columns (edges repeated), each pass
//   rounding half up: floor((sum + taps / 2) / taps) (the least box takes
//   away the steps of the pixel grid, which the slopes would show);
//   (gx, gy) = the Sobel differences of h (edges repeated);
//   (hi, sh) = BevelShade(gx, gy, depth, light): the normal (-gx k, -gy k, 1),
//       k = Depth / 12800, against the light L (angle 0 from the right, 90
//       from above; altitude over the page), s = n.L / |n|:
//       hi = (s - Lz) 255 / (1 - Lz), 0 for Lz = 1, sh = (Lz - s) 255 / Lz
//       (255 (-s) for Lz = 0), each held to 0..255 and rounded half up;
//       a flat surface (gx = gy = 0) gives neither;
//   region r = c for inner, 255 - c for outer, 255 for emboss and pillow;
//   highlight = BevelWeight(hi, r, HighlightOpacity), shadow likewise, with
//   BevelWeight(v, r, o) = (v r o + 12750) / 25500.
// The shading is worked out per pixel in single precision, in the order
// written, without fused steps (TBevelLight's factors once, in double): the
// same bytes on every machine and for any number of threads.
//
// Cost: linear in the view's pixels (the distance transform, the blur's
// passes of at most 33 taps, one shading for each pixel on a slope); the
// surface is made, blurred and shaded a row at a time, in bands of rows.
// Temporary memory: the distances' 4 bytes a pixel, kept in BevelScratch
// when given, and a few rows of the surface a band.
#pragma once

#include "engine/ArtDepthParams.h"
#include "engine/ArtDistance.h"
#include "engine/ArtScratch.h"
#include "platform/Graphics.h"

#include <cstdint>

// The surface's box blur radius: Soften + 1.
int BevelBoxRadius(const TArtBevel& bevel);
// How far the bevel draws beyond the shape's edge, in pixels: the outer
// bevel its size, emboss and pillow half of it, each with the box's radius.
int BevelOutsideReach(const TArtBevel& bevel);

std::int32_t BevelHeight(TBevelStyle style, TBevelTechnique technique, std::int32_t size16, bool inside,
                         std::int32_t edge16);

struct TBevelShade {
    std::uint8_t Highlight = 0, Shadow = 0;
};
// The light's direction and the shading's factors, worked out once for
// many pixels (in double precision, then kept as floats).
struct TBevelLight {
    float X = 0, Y = 0, Z = 1, Gain = 1.0f / 128;
    float ToHighlight = 0, ToShadow = 255; // 255 / (1 - Z), 255 / Z
    TBevelLight(const TArtLight& light, int depth);
};
TBevelShade BevelShade(std::int64_t gx, std::int64_t gy, const TBevelLight& light);
constexpr std::uint8_t BevelWeight(int value, int region, int opacity)
{
    return static_cast<std::uint8_t>((value * region * opacity + 12750) / 25500);
}

struct BevelScratch {
    DistanceScratch Distance;
    TScratch<TEdgeDistance> Edge;
};

// Writes the rule's two masks, each of the view's size (distinct planes).
// Values out of range are held to the ranges of ArtDepthParams.h first
// (sizes to eight times theirs, the largest scale's).
void BevelMasks(const MaskView& shape, const TArtBevel& bevel, const TArtLight& light, const MaskView& highlight,
                const MaskView& shadow, BevelScratch* scratch = nullptr);
// The same from the shape's edge distances, found with a reach of at least
// BevelReach(bevel) (a larger one gives the same masks), as several layers
// share them.
void BevelMasks(const MaskView& shape, const TEdgeDistance* edge, const TArtBevel& bevel, const TArtLight& light,
                const MaskView& highlight, const MaskView& shadow);
// The reach of the distances the bevel needs: its slopes' span (the size,
// half of it for emboss and pillow) and a pixel.
int BevelReach(const TArtBevel& bevel);

// Inner shadow and inner glow: coverage masks inside the text, blended in
// their colours over its fill (ArtDepthLayers.h).
//
// Rules, over the view's Width x Height pixels (coverage c; the caller gives
// room around the shape: every pixel beyond the view is counted as the one
// at the view's edge, which must lie outside the shape):
//
// Inner shadow, with k = Size * Choke / 100 (truncating) and b = Size - k:
//   (dx, dy) = InnerShadowOffset(Angle, Distance): round half to even of
//       Distance (-cos, sin) of the angle, away from the light (rows count down);
//   o(p) = 255 - c(p - (dx, dy)): the outside, moved;
//   grown(p) = o(p) where o(p) >= 128, else max(o(p), ChokeCoverage(k, e(p)))
//       with e the edge distance of o (ArtDistance.h, reach k + 1):
//       ChokeCoverage(k, e) = (255 clamp(16 k - e + 8, 0, 16) + 8) / 16;
//   blurred = three passes k = 0..2, each a box of radius GlowBoxRadius(b, k)
//       (ArtGlow.h) along the rows and then down the columns (ArtBoxBlur.h),
//       each mean rounded half up: (sum + taps / 2) / taps;
//   out(p) = (blurred(p) c(p) Opacity + 12750) / 25500.
//
// Inner glow, with s = 16 Size, z = s * Choke / 100 (truncating), e the edge
// distance of the shape (reach Size + 1):
//   g(p) = InnerGlowRamp(e, s, z): 255 for e <= z, 0 for e >= s, else
//       (255 (s - e) + (s - z) / 2) / (s - z); an outside pixel (c < 128) is
//       at the edge (255); from the centre, 255 - g;
//   out(p) = (g(p) c(p) Opacity + 12750) / 25500.
//
// Inside stroke, a band `width` pixels into the glyphs from their edge:
//   out(p) = min(c(p), ChokeCoverage(width, e(p))) for an inside p, c(p) for
//       an outside one (at the edge), e the edge distance (reach width + 1).
//
// Cost: linear in the view's pixels (the distance transform's reach aside).
#pragma once

#include "engine/ArtDepthParams.h"
#include "engine/ArtDistance.h"
#include "engine/ArtScratch.h"
#include "platform/Graphics.h"

#include <cstdint>

TPoint InnerShadowOffset(int angle, int distance);
std::uint8_t ChokeCoverage(int chokePixels, std::int32_t edge16);
std::uint8_t InnerGlowRamp(std::int32_t edge16, std::int32_t size16, std::int32_t choke16);
// How far the inner shadow reads around a pixel: its distance and size.
int InnerShadowReach(const TArtInnerShadow& shadow);

struct InnerScratch {
    DistanceScratch Distance;
    TScratch<TEdgeDistance> Edge;
    TScratch<std::uint8_t> Plane;
};

// Writes the rule's masks (out is a distinct plane of the view's size).
// Values out of range are held to the ranges of ArtDepthParams.h first (sizes
// and distances to eight times theirs, the largest scale's).
void InnerShadowMask(const MaskView& shape, const TArtInnerShadow& shadow, const MaskView& out,
                     InnerScratch* scratch = nullptr);
void InnerGlowMask(const MaskView& shape, const TArtInnerGlow& glow, const MaskView& out,
                   InnerScratch* scratch = nullptr);
// The same from the shape's edge distances, found with a reach of at least
// InnerGlowReach(glow) (a larger one gives the same mask).
void InnerGlowMask(const MaskView& shape, const TEdgeDistance* edge, const TArtInnerGlow& glow, const MaskView& out);
int InnerGlowReach(const TArtInnerGlow& glow);

// The inside stroke from the shape's edge distances, found with a reach of
// at least width + 1.
void InsideStrokeMask(const MaskView& shape, const TEdgeDistance* edge, int width, const MaskView& out);

// Distance to the edge: for every pixel of a coverage mask, how far it lies
// from the shape's edge, inside or out: the measure bevel, inner glow and
// the inside stroke are drawn from.
//
// Rule, per pixel p (coverage c; "inside" is c >= 128, as the stroke counts it):
//   q = the pixel of the other side (an outside pixel for an inside p, and
//       the other way round) whose centre is nearest to p's (pixels beyond
//       the view are outside, of coverage 0; among several as near, the
//       transform's own pick, the same on every run), d2 = |p - q|^2;
//   EdgeSixteenths(d2, c(q), inside(p)): the distance from p's centre to the
//       edge, in sixteenths of a pixel: the edge crosses q where its
//       coverage puts it (c(q) / 255 of q covered on the side toward the
//       inside), so an inside p lies sqrt(d2) - 1/2 + c(q)/255 from it and an
//       outside p sqrt(d2) + 1/2 - c(q)/255; the root is an exact integer
//       one of 256 d2, the coverage's part rounded half up, the whole at
//       least 0. Smooth edges then give smooth distances, not the steps of
//       the pixel grid.
//   An outside pixel with no inside pixel anywhere gets DistanceFar.
//
// Cost: the separable exact transform of Meijster, Roerdink and Hesselink
// (a pass down each column, then a lower envelope of parabolas along each
// row, integer arithmetic only), linear in the view's pixels; columns and
// then rows are shared among the pool's threads, each writing its own.
#pragma once

#include "engine/ArtScratch.h"
#include "platform/Graphics.h"

#include <cstdint>

constexpr std::int32_t DistanceFar = INT32_MAX;

// floor(sqrt(n)) for n >= 0, exactly.
std::uint32_t IntegerSqrt(std::uint64_t n);
// The rule's edge distance of a pixel whose nearest other-side pixel lies
// d2 away and holds `coverage`.
std::int32_t EdgeSixteenths(std::int64_t d2, std::uint8_t coverage, bool inside);

struct DistanceScratch {
    TScratch<std::int32_t> Columns;
    TScratch<std::uint8_t> Coverage;
};

// The edge distance of every pixel into `out`, Width x Height values in row order.
void EdgeDistances(const MaskView& mask, std::int32_t* out, DistanceScratch* scratch = nullptr);

// Distance to the edge: for every pixel of a coverage mask, how far it lies
// from the shape's edge, inside or out, up to a reach: the measure bevel,
// inner glow and the inside stroke are drawn from.
//
// Rule, per pixel p (coverage c; "inside" is c >= 128, as the stroke counts
// it), with R the reach (1..DistanceReachMax):
//   q = among the pixels of the other side (outside pixels for an inside p,
//       and the other way round) at most R rows and R columns from p, the
//       one whose centre is nearest to p's, of several as near the one of
//       least coverage; pixels beyond the view are outside, of coverage 0;
//       d2 = |p - q|^2;
//   out(p) = min(16 R, EdgeSixteenths(d2, c(q), inside(p))), and 16 R without
//       such a q. EdgeSixteenths is the distance from p's centre to the edge
//       in sixteenths of a pixel: the edge crosses q where its coverage puts
//       it (c(q) / 255 of q covered on the side toward the inside), so an
//       inside p lies sqrt(d2) - 1/2 + c(q)/255 from it and an outside p
//       sqrt(d2) + 1/2 - c(q)/255; the root is the exact integer one of
//       256 d2, the coverage's part rounded half up, the whole at least 0.
//       Smooth edges give smooth distances, not the steps of the pixel grid.
// Every pixel whose edge lies nearer than R - 1/2 gets its true distance
// (its nearest other-side pixel is within the window).
//
// Cost: a pass down the columns finds the nearest other-side pixel of each
// column (at most R rows away), then each row takes the least of 2 R + 1
// column candidates, each lifted by its squared column offset, in integer
// lanes the compiler vectorises (16 bits wide for a reach of at most 9, 32
// beyond): time is linear in the pixels and in R.
// Rows and column bands are shared among the pool's threads, each writing
// its own.
#pragma once

#include "engine/ArtScratch.h"
#include "platform/Graphics.h"

#include <cstdint>

constexpr int DistanceReachMax = 2047;
// An edge distance in sixteenths of a pixel: at most 16 DistanceReachMax,
// so that 16 bits hold it and the planes of them read half as many bytes.
using TEdgeDistance = std::uint16_t;

// floor(sqrt(n)) for n >= 0, exactly.
std::uint32_t IntegerSqrt(std::uint64_t n);
// The rule's edge distance of a pixel whose nearest other-side pixel lies
// d2 away and holds `coverage`.
std::int32_t EdgeSixteenths(std::int64_t d2, std::uint8_t coverage, bool inside);

struct DistanceScratch {
    TScratch<std::int32_t> Outside, Inside;
    TScratch<std::uint16_t> NarrowOutside, NarrowInside; // a short reach's
};

// The edge distance of every pixel into `out`, Width x Height values in row
// order; reach is held to 1..DistanceReachMax.
void EdgeDistances(const MaskView& mask, int reach, TEdgeDistance* out, DistanceScratch* scratch = nullptr);

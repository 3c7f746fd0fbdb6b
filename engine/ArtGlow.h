// Glow: turns a coverage mask into the coverage of a soft halo around it,
// strongest at the shape's edge and fading to nothing `size` pixels out.
//
// Rule, over the view's Width x Height pixels, with pixels outside the view
// counted as 0, for the box passes of radii GlowBoxRadius(size, 0..2) that
// are not 0 (together `size`), P the product of their tap counts 2r + 1:
//   s = three box sums along the rows of the coverage;
//   v = GlowSixteenths(s, P), the row-blurred coverage in sixteenths;
//   t = three box sums of v down the columns;
//   out = (min(255, GlowDoubled(t, P)) * strength + 50) / 100.
// Sums are exact; each of the two steps back to a scale rounds once, in
// single precision (the same on every machine, and cheap on many pixels).
// The boxes make a tent-like bell of reach `size`: a pixel farther than
// `size` from every covered pixel (along rows and columns) gets 0, and on a
// straight edge the halo falls monotonically from full at the edge (where
// the blur of a full step is one half, doubled) to nothing.
//
// Cost: running sums, so time is linear in the pixels whatever the size.
// Temporary memory: 1 byte a pixel (a copy of the mask), for the call only
// unless kept (GlowScratch).
#pragma once

#include "engine/ArtScratch.h"
#include "platform/Graphics.h"

#include <cstdint>

constexpr int GlowSizeMin = 1;
constexpr int GlowSizeMax = 64;
constexpr int GlowStrengthMin = 0;
constexpr int GlowStrengthMax = 100;

// The radius of box pass `pass` (0..2): (size + pass) / 3, so the three add up to size.
constexpr int GlowBoxRadius(int size, int pass) { return size <= 0 ? 0 : (size + pass) / 3; }

// Row sum s of P taps to sixteenths: (32 s + P) / 2P, rounded down.
std::uint16_t GlowSixteenths(std::uint32_t rowSum, std::uint32_t taps);
// Column sum t of sixteenths over P taps to twice the coverage: (2 t + 8 P) / 16P, rounded down.
std::uint8_t GlowDoubled(std::uint32_t columnSum, std::uint32_t taps);

// The scratch space of GlowMask, for a caller that keeps it between calls.
using GlowScratch = TScratch<std::uint8_t>;

// Applies the rule above in place. size <= 0 leaves only the doubling and
// the strength; strength is taken as given (callers keep it in 0..100).
// Without `scratch` the temporary memory is the call's own.
void GlowMask(const MaskView& mask, int size, int strength, GlowScratch* scratch = nullptr);
// The same from `source` into `mask`, two distinct planes of one size, with
// no copy.
void GlowMaskInto(const MaskView& source, const MaskView& mask, int size, int strength);

// Glow: turns a coverage mask into the coverage of a soft halo around it,
// strongest at the shape's edge and fading to nothing `size` pixels out.
//
// Rule, over the view's Width x Height pixels, with pixels outside the view
// counted as 0:
//   v = 256 * in, then three box averages along the rows and three down the
//   columns, of radii GlowBoxRadius(size, 0..2) (together `size`), each
//   average rounded as (sum + n / 2) / n over its n = 2r + 1 taps;
//   out = (min(255, (2 * v + 128) >> 8) * strength + 50) / 100.
// The box averages make a tent-like bell of reach `size`: a pixel farther than
// `size` from every covered pixel (along rows and columns) gets 0, and on a
// straight edge the halo falls monotonically from full at the edge (where
// the blur of a full step is one half, doubled) to nothing.
//
// Cost: running sums, so time is linear in the pixels whatever the size.
// Temporary memory: 4 bytes a pixel, for the call only.
#pragma once

#include "platform/Graphics.h"

#include <cstdint>

constexpr int GlowSizeMin = 1;
constexpr int GlowSizeMax = 64;
constexpr int GlowStrengthMin = 0;
constexpr int GlowStrengthMax = 100;

// The radius of box pass `pass` (0..2): (size + pass) / 3, so the three add up to size.
constexpr int GlowBoxRadius(int size, int pass) { return size <= 0 ? 0 : (size + pass) / 3; }

// Applies the rule above in place. size <= 0 leaves only the doubling and
// the strength; strength is taken as given (callers keep it in 0..100).
void GlowMask(const MaskView& mask, int size, int strength);

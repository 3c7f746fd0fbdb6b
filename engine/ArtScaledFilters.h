// The mask filters for a design drawn larger than its own pixels.
//
// An image made at scale s (2 for a 2x image) must look like the 1x image
// drawn s times larger, so the filters that read neighbours reach s times as
// far:
//   outline  the same four differences of TArtMask::Outline, taken across
//            `step` pixels instead of one: the ring is `step` pixels thick.
//            Averaged down by the step, a difference across an edge equals the
//            1x difference, so the ring keeps its weight.
//   blur     a box of `taps` x `taps` pixels (5 x 5 at 1x) in place of the
//            5 x 5 box, mixed with the unblurred mask by the same strength.
//            Averaged down by s, a box of 5s taps is the 1x box of 5.
// Edges repeat the edge pixel, as the 1x filters do. Both work on the mask's
// Width x Height bytes (TArtMask::OutlineWithStep and BlurWithTaps, which the
// 1x filters share).
#pragma once

#include <cstdint>

class TArtMask;

void OutlineWithStep(TArtMask& mask, int step);
void BlurWithTaps(TArtMask& mask, std::uint8_t strength, int taps);

// A length in pixels of the 1x design at scale s: Round(value * s), half to even.
int ScaledLength(int value, double scale);

// Box blurs over planes of heights and of coverage, for the depth effects:
// the mean of 2 r + 1 values along the rows, then down the columns, with
// the values beyond the plane's edges repeating the edge's, each mean
// rounded half up: floor((sum + taps / 2) / taps).
//
// Narrow windows (at most 17 taps) summed a tap at a time in vector lanes,
// wider ones from running sums, so the cost is linear in the pixels;
// the divisions are the exact multiply and shift of Granlund and Montgomery
// (BoxDivider). Rows, and bands of columns, go to the pool's threads, each
// writing its own: the same values for any number of threads.
#pragma once

#include "engine/ArtScratch.h"
#include "platform/Graphics.h"

#include <cstdint>

// floor((n + taps / 2) / taps) for 0 <= n + taps / 2 < 2^24 and 1 <= taps < 2^16,
// as m = ceil(2^(24 + l) / taps) (l = ceil(log2 taps)) times n, shifted.
class BoxDivider {
public:
    explicit BoxDivider(int taps);
    std::uint32_t operator()(std::uint32_t sum) const
    {
        return std::uint32_t((std::uint64_t(sum + FHalf) * FMultiplier) >> FShift);
    }
    std::uint32_t Half() const { return FHalf; }
    int Shift() const { return FShift; }
    std::uint32_t Multiplier() const { return FMultiplier; } // below 2^25

private:
    std::uint32_t FHalf = 0;
    int FShift = 0;
    std::uint32_t FMultiplier = 0;
};

// Heights within -32768..32767, blurred in place; radius 0..129.
void BoxBlurHeights(std::int32_t* plane, int width, int height, int radius, TScratch<std::int32_t>& scratch);
// Coverage blurred in place; radius 0..32767.
void BoxBlurBytes(const MaskView& plane, int radius, TScratch<std::uint8_t>& scratch);

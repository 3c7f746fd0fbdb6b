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
#include <vector>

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

// The blur of heights (within -32768..32767, radius 1..129) a row at a
// time, for a caller that makes each row of heights and shades each
// blurred row while they are in the cache: the pass along a row, then the
// steps of the pass down the columns over rows the caller keeps.
class THeightBlurRows {
public:
    THeightBlurRows(int width, int radius);
    // The row to fill with the width's heights before BlurRow.
    std::int32_t* Row() { return FValues.data() + FRadius; }
    // The means of Row() along it into out.
    void BlurRow(std::int32_t* out);
    // One step down the columns: out the means of the sums of a window of
    // 2 radius + 1 rows, then `add`, the row after the window, added to
    // the sums and `drop`, its first row, taken away.
    void ColumnStep(std::int32_t* out, std::int32_t* sum, const std::int32_t* add, const std::int32_t* drop) const;

private:
    int FWidth = 0, FRadius = 0, FTaps = 0;
    BoxDivider FDivide;
    std::vector<std::int32_t> FValues, FSums;
    std::vector<std::uint32_t> FPrefix;
};
// Coverage blurred in place; radius 0..32767.
void BoxBlurBytes(const MaskView& plane, int radius, TScratch<std::uint8_t>& scratch);

/*
 * Outline and box blur for a mask, with the reach given in pixels so that it can follow a scale.
 * Both filters overwrite the mask in place, so each first takes what it needs from the unfiltered
 * pixels: the outline a packed copy, the blur its horizontal sums. Steps or taps below 1 count as
 * 1, which also covers a ScaledLength that rounds to 0.
 */
#include "artfont/ArtScaledFilters.h"

#include "artfont/ArtMask.h"
#include "platform/Types.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Ties go to the even number: 5 at 0.5 gives 2, 7 at 0.5 gives 4.
int ScaledLength(int value, double scale) { return static_cast<int>(RoundHalfEven(double(value) * scale)); }

void OutlineWithStep(TArtMask& mask, int step)
{
    const int W = mask.Width();
    const int H = mask.Height();
    step = std::max(step, 1);
    if (W <= 2 * step || H <= 2 * step || !mask.Bits())
        return;
    // The rows of the unfiltered mask, top-down, each W bytes.
    std::vector<std::uint8_t> copy(std::size_t(W) * H);
    for (int r = 0; r < H; ++r)
        std::copy_n(mask.ScanLine(r), W, copy.data() + std::size_t(r) * W);
    const auto row = [&](int r) { return copy.data() + std::size_t(r) * W; };
    // The outer `step` rows and columns keep their old values, as their neighbours would fall
    // outside the copy.
    for (int r = step; r <= H - 1 - step; ++r) {
        const std::uint8_t* U = row(r - step);
        const std::uint8_t* M = row(r);
        const std::uint8_t* D = row(r + step);
        std::uint8_t* out = mask.ScanLine(r);
        for (int c = step; c <= W - 1 - step; ++c) {
            // Four differences of at most 255 sum to 1020, so the quarter fits a byte. On a
            // straight vertical edge from 0 to 255 three of them are 255: 765 >> 2 = 191.
            const int sum = std::abs(D[c] - U[c]) + std::abs(M[c + step] - M[c - step]) +
                            std::abs(D[c - step] - U[c + step]) + std::abs(D[c + step] - U[c - step]);
            out[c] = static_cast<std::uint8_t>(sum >> 2);
        }
    }
}

void BlurWithTaps(TArtMask& mask, std::uint8_t strength, int taps)
{
    const int W = mask.Width();
    const int H = mask.Height();
    if (W <= 0 || H <= 0 || !mask.Bits())
        return;
    taps = std::max(taps, 1);
    // Taps before and after the centre; an even box leans one pixel forward.
    const int before = (taps - 1) / 2;
    // 4 taps give 1 before and 2 after; 5 give 2 and 2.
    const int after = taps - 1 - before;
    const auto clampIndex = [](int i, int n) { return std::clamp(i, 0, n - 1); };

    // Horizontal sums of every row (at most 255 * taps each), from the unfiltered mask.
    std::vector<std::uint32_t> rowSums(std::size_t(W) * H);
    for (int r = 0; r < H; ++r) {
        const std::uint8_t* line = mask.ScanLine(r);
        std::uint32_t* sums = rowSums.data() + std::size_t(r) * W;
        std::uint32_t s = 0;
        for (int k = -before; k <= after; ++k)
            s += line[clampIndex(k, W)];
        sums[0] = s;
        for (int c = 1; c < W; ++c) {
            // The window slides by one: the tap entering on the right is added before the one
            // leaving on the left is taken off, so the unsigned sum never wraps.
            s += line[clampIndex(c + after, W)];
            s -= line[clampIndex(c - 1 - before, W)];
            sums[c] = s;
        }
    }
    // K is 255 at strength 100 and then the mean is stored directly, because the shift divides by
    // 256 and would fall short: from 0 towards 200 it gives 199.
    const std::uint8_t K = BlurFactor(strength);
    const std::uint64_t area = std::uint64_t(taps) * taps;
    std::vector<std::uint64_t> boxSums(W, 0);
    const auto sumsOf = [&](int r) { return rowSums.data() + std::size_t(clampIndex(r, H)) * W; };
    // Primes the column sums for row 0; later rows only add one row and drop one.
    for (int k = -before; k <= after; ++k) {
        const std::uint32_t* sums = sumsOf(k);
        for (int c = 0; c < W; ++c)
            boxSums[c] += sums[c];
    }
    for (int r = 0; r < H; ++r) {
        if (r > 0) {
            const std::uint32_t* added = sumsOf(r + after);
            const std::uint32_t* removed = sumsOf(r - 1 - before);
            for (int c = 0; c < W; ++c)
                boxSums[c] = boxSums[c] + added[c] - removed[c];
        }
        std::uint8_t* out = mask.ScanLine(r);
        for (int c = 0; c < W; ++c) {
            const int n = static_cast<int>((boxSums[c] + area / 2) / area);
            // Mixed as the 1x blur mixes: an arithmetic shift, so the result
            // stays between the old value and the box mean.
            out[c] = K == 255 ? static_cast<std::uint8_t>(n)
                              : static_cast<std::uint8_t>(out[c] + ((std::int64_t(n - out[c]) * K) >> 8));
        }
    }
}

#include "artfont/ArtGlow.h"

#include "artfont/ArtParallel.h"
#include "artfont/ArtWideLoops.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Box sums along a line of n values, from `in` into `out` (distinct):
// out[x] = in[x - radius] + ... + in[x + radius]. `in` must be readable from
// -radius - 1 to n + radius and hold zeros outside 0..n - 1 (LinePadding).
//
// A running sum is one long chain of dependent additions; the line is cut
// into four stretches whose sums run side by side, so the processor works
// on four chains at once.
void BoxSumLine(const std::uint32_t* in, std::uint32_t* out, int n, int radius)
{
    constexpr int Lanes = 4;
    // Short lines run as one stretch (below this, four stretches of equal
    // length but the last need not exist).
    if (n < 32) {
        std::uint32_t sum = 0;
        for (int k = -radius; k <= radius; ++k)
            sum += in[k];
        for (int x = 0; x < n; ++x) {
            out[x] = sum;
            sum += in[x + radius + 1] - in[x - radius];
        }
        return;
    }
    const int stretch = (n + Lanes - 1) / Lanes;
    std::uint32_t sums[Lanes];
    int starts[Lanes];
    for (int lane = 0; lane < Lanes; ++lane) {
        starts[lane] = std::min(lane * stretch, n);
        std::uint32_t sum = 0;
        for (int k = starts[lane] - radius; k <= starts[lane] + radius; ++k)
            sum += in[k];
        sums[lane] = sum;
    }
    // Every stretch is `stretch` long but the last, which may be shorter.
    const int lastLength = n - starts[Lanes - 1];
    int i = 0;
    for (; i < lastLength; ++i)
        for (int lane = 0; lane < Lanes; ++lane) {
            const int x = starts[lane] + i;
            out[x] = sums[lane];
            sums[lane] += in[x + radius + 1] - in[x - radius];
        }
    for (; i < stretch; ++i)
        for (int lane = 0; lane < Lanes - 1; ++lane) {
            const int x = starts[lane] + i;
            out[x] = sums[lane];
            sums[lane] += in[x + radius + 1] - in[x - radius];
        }
}

// The zeros BoxSumLine needs on each side of a line, for the widest pass.
int LinePadding(const std::vector<int>& radii)
{
    int widest = 0;
    for (const int radius : radii)
        widest = std::max(widest, radius);
    return widest + 1;
}

// One step of the columns' running sums: the new row comes in (and is kept
// in `slot`), the sums are given out, and the oldest row leaves them.
ART_WIDE_LOOP void SlideColumns(const std::uint32_t* __restrict row, const std::uint32_t* __restrict oldest,
                                std::uint32_t* __restrict sums, std::uint32_t* __restrict out,
                                std::uint32_t* __restrict slot, int width)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t value = row[x];
        const std::uint32_t sum = sums[x] + value;
        out[x] = sum;
        sums[x] = sum - oldest[x];
        slot[x] = value;
    }
}

// Box sums down the columns, fed a row at a time: rows pushed as 0, 1, 2, ...
// (rows before 0 count as 0) and row k - radius comes out once row k is in,
// the sum of rows k - 2 radius .. k. Only the last 2 radius + 1 rows are
// kept, so three of these in a chain stream the plane through the cache once
// instead of three times. Every column is worked alike: the loop runs several
// columns at once.
class ColumnSum {
public:
    ColumnSum(int width, int radius)
        : FWidth(width)
        , FRadius(radius)
        , FRing(std::size_t(2 * radius + 1) * std::size_t(width), 0)
        , FSums(std::size_t(width), 0)
        , FOut(std::size_t(width), 0)
    {
    }
    int Radius() const { return FRadius; }

    // Takes row k; returns row k - radius (valid until the next push), or
    // null while k < radius.
    const std::uint32_t* Push(const std::uint32_t* row)
    {
        const int taps = 2 * FRadius + 1;
        const int width = FWidth;
        std::uint32_t* __restrict slot = Slot(FPushed % taps);
        // The oldest row leaves the window before the next one comes.
        const std::uint32_t* __restrict oldest = Slot((FPushed + 1) % taps);
        std::uint32_t* __restrict sums = FSums.data();
        std::uint32_t* __restrict out = FOut.data();
        SlideColumns(row, oldest, sums, out, slot, width);
        return FPushed++ >= FRadius ? out : nullptr;
    }

private:
    std::uint32_t* Slot(long index) { return FRing.data() + std::size_t(index) * std::size_t(FWidth); }

    int FWidth;
    int FRadius;
    std::vector<std::uint32_t> FRing;
    std::vector<std::uint32_t> FSums;
    std::vector<std::uint32_t> FOut;
    long FPushed = 0;
};

// Widening copies: functions of their own so that the compiler knows the
// two rows apart and copies many values at once.
ART_WIDE_LOOP void Widen(const std::uint8_t* __restrict from, std::uint32_t* __restrict to, int n)
{
    for (int x = 0; x < n; ++x)
        to[x] = from[x];
}

ART_WIDE_LOOP void Widen(const std::uint16_t* __restrict from, std::uint32_t* __restrict to, int n)
{
    for (int x = 0; x < n; ++x)
        to[x] = from[x];
}

// Row sums to sixteenths (the same expression as GlowSixteenths).
ART_WIDE_LOOP void ToSixteenths(const std::uint32_t* __restrict sums, std::uint16_t* __restrict out, int n, std::uint32_t taps)
{
    const float scale = 1.0f / float(2 * taps);
    for (int x = 0; x < n; ++x)
        out[x] = static_cast<std::uint16_t>(float(std::int32_t(32 * sums[x] + taps)) * scale);
}

// Column sums to the glow's coverage: GlowDoubled, then the strength k,
// (min(255, doubled) * k + 50) / 100 worked as (2 n + 1) / 200 in single
// precision, exact for every n below 2^16 (the quotient stays at least
// 1/400 from a whole number, far more than the rounding error).
ART_WIDE_LOOP void FinishRow(const std::uint32_t* __restrict sums, std::uint8_t* __restrict out, int n, std::uint32_t taps, int k)
{
    const float toDoubled = 1.0f / float(16 * taps);
    for (int x = 0; x < n; ++x) {
        const int doubled =
            std::min(static_cast<std::int32_t>(float(std::int32_t(2 * sums[x] + 8 * taps)) * toDoubled), 255);
        const int scaled = static_cast<std::int32_t>(float(2 * doubled * k + 101) * 0.005f);
        out[x] = static_cast<std::uint8_t>(std::min(scaled, 255));
    }
}

struct BoxPasses {
    std::vector<int> Radii; // of the passes that do something
    std::uint32_t Taps = 1; // the product of their tap counts
};

BoxPasses GlowPasses(int size)
{
    BoxPasses passes;
    for (int pass = 0; pass < 3; ++pass)
        if (const int radius = GlowBoxRadius(size, pass); radius > 0) {
            passes.Radii.push_back(radius);
            passes.Taps *= std::uint32_t(2 * radius + 1);
        }
    return passes;
}
} // namespace

std::uint16_t GlowSixteenths(std::uint32_t rowSum, std::uint32_t taps)
{
    return static_cast<std::uint16_t>(float(std::int32_t(32 * rowSum + taps)) * (1.0f / float(2 * taps)));
}

std::uint8_t GlowDoubled(std::uint32_t columnSum, std::uint32_t taps)
{
    const auto doubled =
        static_cast<std::int32_t>(float(std::int32_t(2 * columnSum + 8 * taps)) * (1.0f / float(16 * taps)));
    return static_cast<std::uint8_t>(std::min(doubled, 255));
}

void GlowMask(const MaskView& mask, int size, int strength, GlowScratch* scratch)
{
    const int W = mask.Width;
    const int H = mask.Height;
    if (W <= 0 || H <= 0 || !mask.Top)
        return;
    const BoxPasses passes = GlowPasses(size);
    const std::size_t width = std::size_t(W);

    // Down the columns the work goes in strips narrow enough for the three
    // passes' kept rows to stay in the cache; the plane between the two
    // directions is kept strip by strip, so that each strip is read in order.
    constexpr int Strip = 256;
    const int strips = (W + Strip - 1) / Strip;
    const std::size_t stripSize = std::size_t(Strip) * std::size_t(H);
    const auto stripRow = [&](std::uint16_t* plane, int index, int y) {
        return plane + std::size_t(index) * stripSize + std::size_t(y) * Strip;
    };

    // Along the rows, then back to sixteenths of a coverage step. Every
    // entry is written here: no need to clear the plane first.
    GlowScratch own;
    std::uint16_t* const plane = (scratch ? *scratch : own).Reserve(stripSize * std::size_t(strips));
    ParallelRows(H, RowsWorthSharing(W), [&](int firstRow, int endRow) {
        const std::size_t padding = std::size_t(LinePadding(passes.Radii));
        std::vector<std::uint32_t> paddedLine(width + 2 * padding, 0), paddedSpare(width + 2 * padding, 0);
        std::uint32_t* line = paddedLine.data() + padding;
        std::uint32_t* spare = paddedSpare.data() + padding;
        for (int y = firstRow; y < endRow; ++y) {
            const std::uint8_t* in = mask.Row(y);
            // An empty row stays empty: the room made round the shape is mostly such rows.
            if (std::all_of(in, in + W, [](std::uint8_t v) { return v == 0; })) {
                for (int index = 0; index < strips; ++index)
                    std::memset(stripRow(plane, index, y), 0, Strip * sizeof(std::uint16_t));
                continue;
            }
            Widen(in, line, W);
            for (const int radius : passes.Radii) {
                BoxSumLine(line, spare, W, radius);
                std::swap(line, spare);
            }
            for (int index = 0; index < strips; ++index)
                ToSixteenths(line + std::size_t(index) * Strip, stripRow(plane, index, y),
                             std::min(Strip, W - index * Strip), passes.Taps);
        }
    });

    // Down the columns, a row at a time: row k - delay of the glow comes out
    // once row k of the plane is in, straight into the mask.
    const int k = std::max(strength, 0);
    ParallelRows(strips, RowsWorthSharing(Strip * H), [&](int firstStrip, int endStrip) {
        std::vector<std::uint32_t> line(std::size_t(std::min(W, Strip)));
        const std::vector<std::uint32_t> zeros(line.size(), 0);
        for (int index = firstStrip; index < endStrip; ++index) {
            const int left = index * Strip;
            const int strip = std::min(Strip, W - left);
            std::vector<ColumnSum> columns;
            int delay = 0;
            for (const int radius : passes.Radii) {
                columns.emplace_back(strip, radius);
                delay += radius;
            }
            for (int in = 0; in < H + delay; ++in) {
                const std::uint32_t* row = zeros.data();
                if (in < H) {
                    const std::uint16_t* source = stripRow(plane, index, in);
                    Widen(source, line.data(), strip);
                    row = line.data();
                }
                int at = in;
                for (ColumnSum& box : columns) {
                    row = box.Push(row);
                    at -= box.Radius();
                    if (!row)
                        break;
                    // Each pass sees the plane's H rows only: below it, zeros.
                    if (at >= H)
                        row = zeros.data();
                }
                if (!row || at < 0 || at >= H)
                    continue;
                FinishRow(row, mask.Row(at) + left, strip, passes.Taps, k);
            }
        }
    });
}

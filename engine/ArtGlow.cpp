#include "engine/ArtGlow.h"

#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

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

// Pixels of a row whose sums need no adding up: every value within reach
// of them (zeros beyond the row's ends) is Value, so their sum is Value
// times the passes' taps.
struct ConstantStretch {
    int First, Last;
    std::uint8_t Value;
};

// Whether 8 bytes all hold `value`.
bool AllEqual8(const std::uint8_t* bytes, std::uint8_t value)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word == 0x0101010101010101u * value;
}

// The constant stretches among pixels lo..hi - 1 of a row of n, left to
// right, of those long enough to be worth skipping, judged from the values
// within reach of them. The runs of one value are found a word at a time: a
// row of a stroked text is mostly two or three long runs.
void FindConstantStretches(const std::uint8_t* row, int n, int reach, int lo, int hi,
                           std::vector<ConstantStretch>& stretches)
{
    constexpr int Worth = 32;
    stretches.clear();
    const int scanFrom = std::max(lo - reach, 0);
    const int scanTo = std::min(hi + reach, n);
    int x = scanFrom;
    while (x < scanTo) {
        const std::uint8_t value = row[x];
        int end = x + 1;
        while (end + 8 <= scanTo && AllEqual8(row + end, value))
            end += 8;
        while (end < scanTo && row[end] == value)
            ++end;
        // A run of zeros at either end of the row goes on beyond it; one cut
        // off by the scan is taken to end there.
        const std::int64_t first = value == 0 && x == 0 ? INT32_MIN : std::int64_t(x) + reach;
        const std::int64_t last = value == 0 && end == n ? INT32_MAX : std::int64_t(end) - 1 - reach;
        const int from = int(std::max<std::int64_t>(first, lo));
        const int to = int(std::min<std::int64_t>(last, hi - 1));
        if (to - from + 1 >= Worth)
            stretches.push_back(ConstantStretch{from, to, value});
        x = end;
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
// kept, so three of these in a chain stream the rows through the cache once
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

    // Counts `count` more pushes of the row every kept row already equals,
    // which would leave the sums as they are.
    void SkipSteady(long count) { FPushed += count; }

private:
    std::uint32_t* Slot(long index) { return FRing.data() + std::size_t(index) * std::size_t(FWidth); }

    int FWidth;
    int FRadius;
    std::vector<std::uint32_t> FRing;
    std::vector<std::uint32_t> FSums;
    std::vector<std::uint32_t> FOut;
    long FPushed = 0;
};

// A widening copy: a function of its own so that the compiler knows the
// two rows apart and copies many values at once.
ART_WIDE_LOOP void Widen(const std::uint8_t* __restrict from, std::uint32_t* __restrict to, int n)
{
    for (int x = 0; x < n; ++x)
        to[x] = from[x];
}

// Row sums to sixteenths (the same expression as GlowSixteenths).
ART_WIDE_LOOP void ToSixteenths(const std::uint32_t* __restrict sums, std::uint32_t* __restrict out, int n, std::uint32_t taps)
{
    const float scale = 1.0f / float(2 * taps);
    for (int x = 0; x < n; ++x)
        out[x] = static_cast<std::uint32_t>(float(std::int32_t(32 * sums[x] + taps)) * scale);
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
// The value every pixel within reach of pixels left..left + count - 1 of a
// row of n holds (zeros beyond the row's ends), or -1 if they differ.
int StripConstant(const std::uint8_t* row, int n, int reach, int left, int count)
{
    const int from = std::max(left - reach, 0);
    const int to = std::min(left + count + reach, n);
    const std::uint8_t value = row[from];
    if (value != 0 && (left - reach < 0 || left + count + reach > n))
        return -1;
    int x = from;
    while (x + 8 <= to && AllEqual8(row + x, value))
        x += 8;
    while (x < to && row[x] == value)
        ++x;
    return x == to ? value : -1;
}

// The glow where every pixel the passes reach holds `value`.
std::uint8_t SteadyGlow(std::uint8_t value, const BoxPasses& passes, int k)
{
    const std::uint32_t sum = std::uint32_t(GlowSixteenths(std::uint32_t(value) * passes.Taps, passes.Taps)) * passes.Taps;
    std::uint8_t out = 0;
    FinishRow(&sum, &out, 1, passes.Taps, k);
    return out;
}

// The first half of the rule for a stretch of one row: the three box sums
// along it, in sixteenths, as the columns' passes take them. Inside a
// constant stretch every sum is the value times the taps, filled in without
// adding up; the rest is summed over the part of the row it reads.
class RowSixteenths {
public:
    RowSixteenths(const BoxPasses& passes, int longest)
        : FPasses(passes)
        , FPadding(LinePadding(passes.Radii))
    {
        for (const int radius : passes.Radii)
            FReach += radius;
        const std::size_t size = std::size_t(longest) + 2 * std::size_t(FReach) + 2 * std::size_t(FPadding);
        FLine.assign(size, 0);
        FSpare.assign(size, 0);
        FOut.assign(std::size_t(longest), 0);
    }

    int Reach() const { return FReach; }

    // Pixels left..left + count - 1 of `row`, n pixels long.
    const std::uint32_t* Of(const std::uint8_t* row, int n, int left, int count)
    {
        FindConstantStretches(row, n, FReach, left, left + count, FStretches);
        int x = left;
        for (std::size_t i = 0; i <= FStretches.size(); ++i) {
            const int end = i < FStretches.size() ? FStretches[i].First : left + count;
            if (x < end)
                Sum(row, n, x, end, FOut.data() + (x - left));
            if (i == FStretches.size())
                break;
            const ConstantStretch& stretch = FStretches[i];
            const std::uint32_t taps = FPasses.Taps;
            std::fill(FOut.data() + (stretch.First - left), FOut.data() + (stretch.Last + 1 - left),
                      std::uint32_t(GlowSixteenths(std::uint32_t(stretch.Value) * taps, taps)));
            x = stretch.Last + 1;
        }
        return FOut.data();
    }

private:
    // Pixels x..end - 1, from the row's pixels within reach of them.
    void Sum(const std::uint8_t* row, int n, int x, int end, std::uint32_t* out)
    {
        std::uint32_t* line = FLine.data() + FPadding;
        std::uint32_t* spare = FSpare.data() + FPadding;
        const int from = x - FReach;
        const int length = end - x + 2 * FReach;
        // Zeros beyond the row's ends and after the part, where the sums read.
        std::fill(line, line + length + FPadding, 0u);
        std::fill(spare + length, spare + length + FPadding, 0u);
        const int copyFrom = std::max(from, 0);
        const int copyTo = std::min(from + length, n);
        Widen(row + copyFrom, line + (copyFrom - from), copyTo - copyFrom);
        // Each pass sees the row's own pixels only: what it sums beyond the
        // row's ends counts as 0 for the next.
        const int rowBegins = std::max(-from, 0);
        const int rowEnds = std::min(n - from, length);
        for (const int radius : FPasses.Radii) {
            BoxSumLine(line, spare, length, radius);
            std::fill(spare, spare + rowBegins, 0u);
            std::fill(spare + rowEnds, spare + length, 0u);
            std::swap(line, spare);
        }
        ToSixteenths(line + FReach, out, end - x, FPasses.Taps);
    }

    const BoxPasses& FPasses;
    int FPadding;
    int FReach = 0;
    std::vector<std::uint32_t> FLine, FSpare, FOut;
    std::vector<ConstantStretch> FStretches;
};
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
    // Strips written early are still read by their neighbours: the work
    // reads a copy.
    const std::size_t width = std::size_t(W);
    GlowScratch own;
    std::uint8_t* const source = (scratch ? *scratch : own).Reserve(width * std::size_t(H));
    ParallelRows(H, RowsWorthSharing(W), [&](int first, int end) {
        for (int y = first; y < end; ++y)
            std::memcpy(source + std::size_t(y) * width, mask.Row(y), width);
    });
    GlowMaskInto(MaskView{source, W, H, W}, mask, size, strength);
}

void GlowMaskInto(const MaskView& source, const MaskView& mask, int size, int strength)
{
    const int W = mask.Width;
    const int H = mask.Height;
    if (W <= 0 || H <= 0 || !mask.Top || !source.Top || source.Width != W || source.Height != H)
        return;
    const BoxPasses passes = GlowPasses(size);

    // The work goes down the columns in strips narrow enough for the
    // passes' kept rows to stay in the cache, each strip's rows summed along
    // as they are needed.
    constexpr int Strip = 256;
    const int strips = (W + Strip - 1) / Strip;

    // Down the columns, a row at a time: row k - delay of the glow comes out
    // once row k is in, straight into the mask.
    const int k = std::max(strength, 0);
    ParallelRows(strips, RowsWorthSharing(Strip * H), [&](int firstStrip, int endStrip) {
        RowSixteenths along(passes, std::min(W, Strip));
        const std::vector<std::uint32_t> zeros(std::size_t(std::min(W, Strip)), 0);
        std::vector<int> constant(static_cast<std::size_t>(H)), runEnd(static_cast<std::size_t>(H));
        for (int index = firstStrip; index < endStrip; ++index) {
            const int left = index * Strip;
            const int strip = std::min(Strip, W - left);
            std::vector<ColumnSum> columns;
            int delay = 0;
            for (const int radius : passes.Radii) {
                columns.emplace_back(strip, radius);
                delay += radius;
            }
            // Inside a tall shape, runs of rows are one value across the
            // strip and all it reaches (runEnd: where the run of each row
            // ends). Once the passes have taken 2 delay + 1 of them, their
            // sums stand still: the rest of the run is skipped, its glow
            // rows all one value.
            for (int y = 0; y < H; ++y)
                constant[std::size_t(y)] = StripConstant(source.Row(y), W, along.Reach(), left, strip);
            for (int y = H - 1; y >= 0; --y)
                runEnd[std::size_t(y)] =
                    y + 1 < H && constant[std::size_t(y)] >= 0 && constant[std::size_t(y + 1)] == constant[std::size_t(y)]
                        ? runEnd[std::size_t(y + 1)]
                        : y + 1;
            int runStart = 0;
            for (int in = 0; in < H + delay; ++in) {
                if (in < H && (in == 0 || constant[std::size_t(in)] < 0 ||
                               constant[std::size_t(in)] != constant[std::size_t(in - 1)]))
                    runStart = in;
                if (in < H && constant[std::size_t(in)] >= 0 && in - runStart > 2 * delay &&
                    runEnd[std::size_t(in)] > in) {
                    const int end = runEnd[std::size_t(in)];
                    for (ColumnSum& box : columns)
                        box.SkipSteady(end - in);
                    const std::uint8_t value = SteadyGlow(std::uint8_t(constant[std::size_t(in)]), passes, k);
                    for (int skipped = in; skipped < end; ++skipped)
                        if (const int at = skipped - delay; at >= 0)
                            std::memset(mask.Row(at) + left, value, std::size_t(strip));
                    in = end - 1;
                    continue;
                }
                const std::uint32_t* row = zeros.data();
                if (in < H)
                    row = along.Of(source.Row(in), W, left, strip);
                int at = in;
                for (ColumnSum& box : columns) {
                    row = box.Push(row);
                    at -= box.Radius();
                    if (!row)
                        break;
                    // Each pass sees the mask's H rows only: below it, zeros.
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

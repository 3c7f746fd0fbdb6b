#include "artfont/ArtGlow.h"

#include <algorithm>
#include <vector>

namespace {
// Division by the tap count n (at most 129) as a multiply: exact for every
// sum a box can make (below 2^24), since the reciprocal's error times the
// sum stays under 1/n.
struct BoxDivider {
    explicit BoxDivider(int radius)
        : Taps(2 * radius + 1)
        , Reciprocal((std::uint64_t(1) << 32) / std::uint64_t(Taps) + 1)
    {
    }
    std::uint16_t operator()(std::uint32_t sum) const
    {
        return static_cast<std::uint16_t>((std::uint64_t(sum + std::uint32_t(Taps / 2)) * Reciprocal) >> 32);
    }
    int Taps;
    std::uint64_t Reciprocal;
};

// One box average along a line of n values spaced `step` apart, zeros beyond
// both ends, from `in` into `out` (distinct).
void BoxLine(const std::uint16_t* in, std::uint16_t* out, int n, int radius)
{
    const BoxDivider divide(radius);
    std::uint32_t sum = 0;
    for (int k = 0; k <= radius && k < n; ++k)
        sum += in[k];
    for (int x = 0; x < n; ++x) {
        out[x] = divide(sum);
        if (x + radius + 1 < n)
            sum += in[x + radius + 1];
        if (x - radius >= 0)
            sum -= in[x - radius];
    }
}

// One box average down the columns, fed a row at a time: rows pushed as
// 0, 1, 2, ... (rows before 0 count as 0) and row k - radius comes out once
// row k is in, the average of rows k - 2 radius .. k. Only the last
// 2 radius + 1 rows are kept, so three of these in a chain stream the plane
// through the cache once instead of three times.
class ColumnBox {
public:
    ColumnBox(int width, int radius)
        : FWidth(width)
        , FRadius(radius)
        , FDivide(radius)
        , FRing(std::size_t(2 * radius + 1) * std::size_t(width), 0)
        , FSums(std::size_t(width), 0)
        , FOut(std::size_t(width), 0)
    {
    }
    int Radius() const { return FRadius; }

    // Takes row k; returns row k - radius (valid until the next push), or
    // null while k < radius.
    const std::uint16_t* Push(const std::uint16_t* row)
    {
        const int taps = 2 * FRadius + 1;
        std::uint16_t* slot = Slot(FPushed % taps);
        std::copy(row, row + FWidth, slot);
        for (int x = 0; x < FWidth; ++x) {
            FSums[x] += row[x];
            FOut[x] = FDivide(FSums[x]);
        }
        // The oldest row leaves the window before the next one comes.
        const std::uint16_t* oldest = Slot((FPushed + 1) % taps);
        for (int x = 0; x < FWidth; ++x)
            FSums[x] -= oldest[x];
        return FPushed++ >= FRadius ? FOut.data() : nullptr;
    }

private:
    std::uint16_t* Slot(long index) { return FRing.data() + std::size_t(index) * std::size_t(FWidth); }

    int FWidth;
    int FRadius;
    BoxDivider FDivide;
    std::vector<std::uint16_t> FRing;
    std::vector<std::uint32_t> FSums;
    std::vector<std::uint16_t> FOut;
    long FPushed = 0;
};
} // namespace

void GlowMask(const MaskView& mask, int size, int strength)
{
    const int W = mask.Width;
    const int H = mask.Height;
    if (W <= 0 || H <= 0 || !mask.Top)
        return;
    const std::size_t width = static_cast<std::size_t>(W);
    std::vector<std::uint16_t> line(width), spare(width);
    const std::vector<std::uint16_t> zeros(width, 0);

    // Row k along itself: the three passes while the row is in cache.
    const auto alongRow = [&](int k) -> const std::uint16_t* {
        const std::uint8_t* in = mask.Row(k);
        // An empty row stays empty: the room made round the shape is mostly such rows.
        if (std::all_of(in, in + W, [](std::uint8_t v) { return v == 0; }))
            return zeros.data();
        for (int x = 0; x < W; ++x)
            line[x] = static_cast<std::uint16_t>(in[x] << 8);
        for (int pass = 0; pass < 3; ++pass) {
            const int radius = GlowBoxRadius(size, pass);
            if (radius == 0)
                continue;
            BoxLine(line.data(), spare.data(), W, radius);
            line.swap(spare);
        }
        return line.data();
    };

    std::vector<ColumnBox> columns;
    int delay = 0;
    for (int pass = 0; pass < 3; ++pass)
        if (const int radius = GlowBoxRadius(size, pass); radius > 0) {
            columns.emplace_back(W, radius);
            delay += radius;
        }

    const int k = std::max(strength, 0);
    // Row k goes in once every row it reaches has been read: the row written
    // (k - delay) is never one still to be read.
    for (int in = 0; in < H + delay; ++in) {
        const std::uint16_t* row = in < H ? alongRow(in) : zeros.data();
        int at = in;
        for (ColumnBox& box : columns) {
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
        std::uint8_t* out = mask.Row(at);
        for (int x = 0; x < W; ++x) {
            const int doubled = std::min(255, (2 * int(row[x]) + 128) >> 8);
            out[x] = static_cast<std::uint8_t>(std::min(255, (doubled * k + 50) / 100));
        }
    }
}

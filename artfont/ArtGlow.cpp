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

// One box average down the columns of a W x H plane, zeros above and below:
// running column sums, so rows are read in memory order.
void BoxColumns(const std::vector<std::uint16_t>& in, std::vector<std::uint16_t>& out, int W, int H, int radius,
                std::vector<std::uint32_t>& sums)
{
    const BoxDivider divide(radius);
    std::fill(sums.begin(), sums.end(), 0u);
    const auto row = [&](int y) { return in.data() + std::size_t(y) * W; };
    for (int y = 0; y <= radius && y < H; ++y)
        for (int x = 0; x < W; ++x)
            sums[x] += row(y)[x];
    for (int y = 0; y < H; ++y) {
        std::uint16_t* o = out.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x)
            o[x] = divide(sums[x]);
        if (y + radius + 1 < H) {
            const std::uint16_t* added = row(y + radius + 1);
            for (int x = 0; x < W; ++x)
                sums[x] += added[x];
        }
        if (y - radius >= 0) {
            const std::uint16_t* removed = row(y - radius);
            for (int x = 0; x < W; ++x)
                sums[x] -= removed[x];
        }
    }
}
} // namespace

void GlowMask(const MaskView& mask, int size, int strength)
{
    const int W = mask.Width;
    const int H = mask.Height;
    if (W <= 0 || H <= 0 || !mask.Top)
        return;
    std::vector<std::uint16_t> plane(std::size_t(W) * std::size_t(H));
    std::vector<std::uint16_t> other(plane.size());
    const std::size_t width = static_cast<std::size_t>(W);
    std::vector<std::uint16_t> line(width), spare(width);

    // The three passes along each row while it is in cache.
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* in = mask.Row(y);
        // An empty row stays empty along itself (the plane starts at 0): the
        // room made round the shape is mostly such rows.
        if (std::all_of(in, in + W, [](std::uint8_t v) { return v == 0; }))
            continue;
        for (int x = 0; x < W; ++x)
            line[x] = static_cast<std::uint16_t>(in[x] << 8);
        for (int pass = 0; pass < 3; ++pass) {
            const int radius = GlowBoxRadius(size, pass);
            if (radius == 0)
                continue;
            BoxLine(line.data(), spare.data(), W, radius);
            line.swap(spare);
        }
        std::copy(line.begin(), line.end(), plane.begin() + std::ptrdiff_t(y) * W);
    }
    std::vector<std::uint32_t> sums(width);
    for (int pass = 0; pass < 3; ++pass) {
        const int radius = GlowBoxRadius(size, pass);
        if (radius == 0)
            continue;
        BoxColumns(plane, other, W, H, radius, sums);
        plane.swap(other);
    }

    const int k = std::max(strength, 0);
    for (int y = 0; y < H; ++y) {
        std::uint8_t* out = mask.Row(y);
        const std::uint16_t* v = plane.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            const int doubled = std::min(255, (2 * int(v[x]) + 128) >> 8);
            out[x] = static_cast<std::uint8_t>(std::min(255, (doubled * k + 50) / 100));
        }
    }
}

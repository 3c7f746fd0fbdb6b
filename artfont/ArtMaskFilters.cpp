// The mask filters: outline, 5 x 5 box blur mixed by a strength, random spray
// and the two mirrors. Each works in place on the mask's FWidth x FHeight
// pixels and keeps its temporary buffer only for the call; a buffer that cannot
// be allocated fails before the mask is changed.
#include "artfont/ArtMask.h"

#include "artfont/ArtInk.h"

#include "platform/Random.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
int Clamp(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }
} // namespace

std::uint8_t BlurFactor(std::uint8_t strength)
{
    // Strengths above 100 are stored unclamped; the byte keeps the low 8 bits.
    return static_cast<std::uint8_t>(RoundHalfEven(double(unsigned(strength) * 255u) / 100.0));
}

void TArtMask::Outline()
{
    if (FWidth <= 2 || FHeight <= 2 || FBits.empty())
        return;
    const std::vector<InkSpan> ink = MaskInk(View());
    const std::vector<std::uint8_t> copy = FBits;
    std::uint8_t* source = const_cast<std::uint8_t*>(copy.data());
    for (int r = 1; r <= FHeight - 2; ++r) {
        // Away from ink all four differences are zero, as is the pixel.
        const InkSpan near = ink[r - 1].Join(ink[r]).Join(ink[r + 1]).Grown(1, FWidth);
        if (near.Empty())
            continue;
        const std::uint8_t* U = BufferLine(r - 1, source);
        const std::uint8_t* M = BufferLine(r, source);
        const std::uint8_t* D = BufferLine(r + 1, source);
        std::uint8_t* out = ScanLine(r);
        const int last = std::min(near.Last, FWidth - 2);
        for (int c = std::max(near.First, 1); c <= last; ++c) {
            const int sum = std::abs(D[c] - U[c]) + std::abs(M[c + 1] - M[c - 1]) + std::abs(D[c - 1] - U[c + 1]) +
                            std::abs(D[c + 1] - U[c - 1]);
            out[c] = static_cast<std::uint8_t>(sum >> 2);
        }
    }
}

// The 5 x 5 box takes the rows and columns i-2..i+2, each clamped into the mask,
// so taps beyond an edge repeat the edge pixel. The box sum is computed
// separably with running sums: the same 25 taps give the same integer.
void TArtMask::Blur(std::uint8_t strength)
{
    if (FWidth <= 0 || FHeight <= 0 || FBits.empty())
        return;
    const int W = FWidth;
    const int H = FHeight;
    // Every sum is zero more than two columns (rows) away from ink, and a
    // zero pixel mixed with a zero box stays zero: only what lies within
    // reach of ink is summed and written.
    std::vector<InkSpan> reach = MaskInk(View());
    for (InkSpan& span : reach)
        span = span.Grown(2, W);
    // Horizontal 5-tap sums of every row (at most 1275 each), from the unfiltered mask.
    std::vector<std::uint16_t> rowSums(std::size_t(W) * std::size_t(H));
    for (int r = 0; r < H; ++r) {
        const InkSpan span = reach[std::size_t(r)];
        if (span.Empty())
            continue;
        const std::uint8_t* row = ScanLine(r);
        std::uint16_t* sums = rowSums.data() + std::size_t(r) * W;
        unsigned s = 0;
        for (int k = -2; k <= 2; ++k)
            s += row[Clamp(std::int64_t(span.First) + k, 0, W - 1)];
        sums[span.First] = static_cast<std::uint16_t>(s);
        for (int c = span.First + 1; c <= span.Last; ++c) {
            s += row[std::min(c + 2, W - 1)];
            s -= row[std::max(c - 3, 0)];
            sums[c] = static_cast<std::uint16_t>(s);
        }
    }

    const std::uint8_t K = BlurFactor(strength);
    std::vector<unsigned> boxSums(W, 0);
    const auto clampRow = [&](int r) { return Clamp(r, 0, H - 1); };
    const auto rowAt = [&](int r) { return rowSums.data() + std::size_t(clampRow(r)) * W; };
    for (int k = -2; k <= 2; ++k) {
        const std::uint16_t* sums = rowAt(k);
        for (int c = 0; c < W; ++c)
            boxSums[c] += sums[c];
    }
    for (int r = 0; r < H; ++r) {
        if (r > 0) {
            const InkSpan addedSpan = reach[std::size_t(clampRow(r + 2))];
            const InkSpan removedSpan = reach[std::size_t(clampRow(r - 3))];
            const std::uint16_t* added = rowAt(r + 2);
            const std::uint16_t* removed = rowAt(r - 3);
            for (int c = addedSpan.First; c <= addedSpan.Last; ++c)
                boxSums[c] += added[c];
            for (int c = removedSpan.First; c <= removedSpan.Last; ++c)
                boxSums[c] -= removed[c];
        }
        InkSpan box;
        for (int k = -2; k <= 2; ++k)
            box = box.Join(reach[std::size_t(clampRow(r + k))]);
        std::uint8_t* out = ScanLine(r);
        for (int c = box.First; c <= box.Last; ++c) {
            const int n = static_cast<int>((boxSums[c] + 12) / 25); // sum / 25 rounded; no ties occur
            if (K == 255) {
                out[c] = static_cast<std::uint8_t>(n);
            } else {
                const int old = out[c];
                // Arithmetic shift: rounds toward minus infinity, so the result
                // stays between old and n.
                out[c] = static_cast<std::uint8_t>(old + ((std::int64_t(n - old) * K) >> 8));
            }
        }
    }
}

// Every pixel takes the value of a pixel at most `range` away in each
// direction, picked by three draws, in place and row by row. A pixel whose
// whole neighbourhood is empty stays empty, so only the columns within reach
// of ink are worked out; the draws of the others are skipped over, which
// leaves every drawn value and the generator's final state as they would be
// with every pixel drawn.
void TArtMask::Spray(std::int32_t range)
{
    if (FWidth <= 0 || FHeight <= 0 || FBits.empty())
        return;
    const MaskView mask = View();
    // Range + 1 and 2 * b are handed to the generator as 32-bit ranges;
    // computed unsigned so that no value of Range overflows.
    const std::int32_t drawRange = static_cast<std::int32_t>(std::uint32_t(range) + 1u);
    // The farthest a pick lands: b <= range, and the pick is b - (0..2b-1).
    // A negative range wraps to a huge one: nothing is out of reach.
    const std::int64_t reach = range < 0 ? std::int64_t(FWidth) + FHeight : std::int64_t(range);
    // Kept current as rows are sprayed: rows above hold their new ink.
    std::vector<InkSpan> ink = MaskInk(mask);
    // Beyond a few rows of reach, the ink of the whole mask bounds every
    // neighbourhood (spraying never moves ink outside it).
    const bool wideReach = reach > 64;
    InkSpan allInk;
    for (const InkSpan& span : ink)
        allInk = allInk.Join(span);
    std::vector<std::uint32_t> seeds(std::size_t(FWidth) * 3);
    for (int y = 0; y < FHeight; ++y) {
        InkSpan near = allInk;
        if (!wideReach) {
            near = InkSpan{};
            const int top = int(std::max<std::int64_t>(y - reach, 0));
            const int bottom = int(std::min<std::int64_t>(y + reach, FHeight - 1));
            for (int r = top; r <= bottom; ++r)
                near = near.Join(ink[std::size_t(r)]);
        }
        const InkSpan work = near.Grown(reach, FWidth);
        if (work.Empty()) {
            SkipDraws(std::uint64_t(FWidth) * 3);
            continue;
        }
        SkipDraws(std::uint64_t(work.First) * 3);
        NextSeeds(seeds.data(), std::size_t(work.Last - work.First + 1) * 3);
        std::uint8_t* row = mask.Row(y);
        for (int x = work.First; x <= work.Last; ++x) {
            const std::uint32_t* s = &seeds[3 * std::size_t(x - work.First)];
            const std::int64_t b = std::uint32_t(RandomFromSeed(drawRange, s[0]));
            const std::int32_t twice = static_cast<std::int32_t>(std::uint32_t(b) * 2u);
            const int sx = Clamp(x + b - std::int64_t(std::uint32_t(RandomFromSeed(twice, s[1]))), 0, FWidth - 1);
            const int sy = Clamp(y + b - std::int64_t(std::uint32_t(RandomFromSeed(twice, s[2]))), 0, FHeight - 1);
            row[x] = mask.Row(sy)[sx];
        }
        SkipDraws(std::uint64_t(FWidth - 1 - work.Last) * 3);
        const InkSpan now = RowInk(row + work.First, work.Last - work.First + 1);
        ink[std::size_t(y)] = now.Empty() ? now : InkSpan{now.First + work.First, now.Last + work.First};
    }
}

void TArtMask::FlipHorz()
{
    if (FWidth <= 1 || FHeight <= 0 || FBits.empty())
        return;
    for (int r = 0; r < FHeight; ++r)
        std::reverse(ScanLine(r), ScanLine(r) + FWidth);
}

void TArtMask::FlipVert()
{
    if (FHeight <= 1 || FRowSize <= 0 || FBits.empty())
        return;
    std::vector<std::uint8_t> line(FRowSize);
    for (int i = 0; i < FHeight / 2; ++i) {
        std::uint8_t* a = ScanLine(i);
        std::uint8_t* b = ScanLine(FHeight - 1 - i);
        std::memcpy(line.data(), a, FRowSize);
        std::memcpy(a, b, FRowSize);
        std::memcpy(b, line.data(), FRowSize);
    }
}

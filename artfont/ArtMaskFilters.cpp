// The mask filters: outline, 5 x 5 box blur mixed by a strength, random spray
// and the two mirrors. Each works in place on the mask's FWidth x FHeight
// pixels and keeps its temporary buffer only for the call; a buffer that cannot
// be allocated fails before the mask is changed.
#include "artfont/ArtMask.h"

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
    const std::vector<std::uint8_t> copy = FBits;
    std::uint8_t* source = const_cast<std::uint8_t*>(copy.data());
    for (int r = 1; r <= FHeight - 2; ++r) {
        const std::uint8_t* U = BufferLine(r - 1, source);
        const std::uint8_t* M = BufferLine(r, source);
        const std::uint8_t* D = BufferLine(r + 1, source);
        std::uint8_t* out = ScanLine(r);
        for (int c = 1; c <= FWidth - 2; ++c) {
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
    // Horizontal 5-tap sums of every row (at most 1275 each), from the unfiltered mask.
    std::vector<std::uint16_t> rowSums(std::size_t(W) * std::size_t(H));
    for (int r = 0; r < H; ++r) {
        const std::uint8_t* row = ScanLine(r);
        std::uint16_t* sums = rowSums.data() + std::size_t(r) * W;
        unsigned s = 0;
        for (int k = -2; k <= 2; ++k)
            s += row[Clamp(k, 0, W - 1)];
        sums[0] = static_cast<std::uint16_t>(s);
        for (int c = 1; c < W; ++c) {
            s += row[std::min(c + 2, W - 1)];
            s -= row[std::max(c - 3, 0)];
            sums[c] = static_cast<std::uint16_t>(s);
        }
    }

    const std::uint8_t K = BlurFactor(strength);
    std::vector<unsigned> boxSums(W, 0);
    const auto rowAt = [&](int r) { return rowSums.data() + std::size_t(Clamp(r, 0, H - 1)) * W; };
    for (int k = -2; k <= 2; ++k) {
        const std::uint16_t* sums = rowAt(k);
        for (int c = 0; c < W; ++c)
            boxSums[c] += sums[c];
    }
    for (int r = 0; r < H; ++r) {
        if (r > 0) {
            const std::uint16_t* added = rowAt(r + 2);
            const std::uint16_t* removed = rowAt(r - 3);
            for (int c = 0; c < W; ++c)
                boxSums[c] = boxSums[c] + added[c] - removed[c];
        }
        std::uint8_t* out = ScanLine(r);
        for (int c = 0; c < W; ++c) {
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

void TArtMask::Spray(std::int32_t range)
{
    if (FWidth <= 0 || FHeight <= 0 || FBits.empty())
        return;
    const MaskView mask = View();
    // Range + 1 and 2 * b are handed to the generator as 32-bit ranges;
    // computed unsigned so that no value of Range overflows.
    const std::int32_t drawRange = static_cast<std::int32_t>(std::uint32_t(range) + 1u);
    // The three draws of every pixel of a row, made at once in the same order.
    std::vector<std::uint32_t> seeds(std::size_t(FWidth) * 3);
    for (int y = 0; y < FHeight; ++y) {
        NextSeeds(seeds.data(), seeds.size());
        std::uint8_t* row = mask.Row(y);
        for (int x = 0; x < FWidth; ++x) {
            const std::uint32_t* s = &seeds[3 * std::size_t(x)];
            const std::int64_t b = std::uint32_t(RandomFromSeed(drawRange, s[0]));
            const std::int32_t twice = static_cast<std::int32_t>(std::uint32_t(b) * 2u);
            const int sx = Clamp(x + b - std::int64_t(std::uint32_t(RandomFromSeed(twice, s[1]))), 0, FWidth - 1);
            const int sy = Clamp(y + b - std::int64_t(std::uint32_t(RandomFromSeed(twice, s[2]))), 0, FHeight - 1);
            row[x] = mask.Row(sy)[sx];
        }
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

#include "engine/ArtGlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {
// One box sum read plainly: every tap added, zeros outside.
std::vector<std::uint32_t> SlowBox(const std::vector<std::uint32_t>& v, int w, int h, int radius, bool alongRows)
{
    std::vector<std::uint32_t> out(v.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int xx = alongRows ? x + k : x;
                const int yy = alongRows ? y : y + k;
                if (xx >= 0 && xx < w && yy >= 0 && yy < h)
                    sum += v[std::size_t(yy) * w + xx];
            }
            out[std::size_t(y) * w + x] = sum;
        }
    return out;
}

std::vector<std::uint8_t> SlowGlow(const std::vector<std::uint8_t>& in, int w, int h, int size, int strength)
{
    std::vector<std::uint32_t> v(in.begin(), in.end());
    std::uint32_t taps = 1;
    for (int pass = 0; pass < 3; ++pass)
        if (const int radius = GlowBoxRadius(size, pass); radius > 0) {
            v = SlowBox(v, w, h, radius, true);
            taps *= std::uint32_t(2 * radius + 1);
        }
    for (std::uint32_t& x : v)
        x = GlowSixteenths(x, taps);
    for (int pass = 0; pass < 3; ++pass)
        if (const int radius = GlowBoxRadius(size, pass); radius > 0)
            v = SlowBox(v, w, h, radius, false);
    std::vector<std::uint8_t> out(in.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i] = std::uint8_t(std::min(255, (GlowDoubled(v[i], taps) * strength + 50) / 100));
    return out;
}

// The two steps back to a scale round as exact arithmetic would, but for
// the rare sum within single precision's error of a half.
TEST(ArtGlow, StepsBackToAScaleRoundToNearest)
{
    const std::uint32_t taps[] = {1, 27, 3 * 5 * 5, 43 * 43 * 45};
    for (const std::uint32_t p : taps) {
        SCOPED_TRACE(p);
        int off = 0;
        for (std::uint32_t s = 0; s <= 255 * p; s += std::max<std::uint32_t>(1, p / 7)) {
            const std::uint64_t exact = (32 * std::uint64_t(s) + p) / (2 * std::uint64_t(p));
            off += GlowSixteenths(s, p) != exact;
            ASSERT_LE(std::abs(int(GlowSixteenths(s, p)) - int(exact)), 1) << s;
        }
        EXPECT_LE(off, 2);
        EXPECT_EQ(GlowDoubled(4080 * p, p), 255) << "a full step, doubled, saturates";
        EXPECT_EQ(GlowDoubled(2040 * p, p), 255) << "half a step, doubled, is full";
        EXPECT_EQ(GlowDoubled(0, p), 0);
    }
}

TEST(ArtGlow, MatchesTheRuleOnSmallMasks)
{
    std::mt19937 random(16);
    struct Case {
        int w, h, size, strength;
    };
    const Case cases[] = {{1, 1, 1, 100}, {9, 1, 4, 75}, {1, 7, 2, 50}, {13, 11, 5, 75},
                          {20, 20, 10, 100}, {6, 5, 12, 30}, {17, 9, 3, 0}, {8, 8, 0, 100},
                          // wider than the strips the columns are worked in, the last one partly used
                          {530, 6, 4, 60},
                          // rows long enough to be summed in four stretches, of unequal lengths
                          {33, 4, 7, 80}, {37, 3, 64, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", size " << c.size << ", strength " << c.strength);
        const int stride = c.w + 3; // guard bytes after every row
        std::vector<std::uint8_t> bytes(std::size_t(stride) * c.h, 0x5A);
        std::vector<std::uint8_t> plain(std::size_t(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                bytes[std::size_t(y) * stride + x] = plain[std::size_t(y) * c.w + x] =
                    random() % 3 == 0 ? std::uint8_t(random() % 256) : 0;
        GlowMask(MaskView{bytes.data(), c.w, c.h, stride}, c.size, c.strength);
        std::vector<std::uint8_t> fast;
        for (int y = 0; y < c.h; ++y) {
            fast.insert(fast.end(), &bytes[std::size_t(y) * stride], &bytes[std::size_t(y) * stride] + c.w);
            for (int g = c.w; g < stride; ++g)
                EXPECT_EQ(bytes[std::size_t(y) * stride + g], 0x5A) << "guard byte of row " << y;
        }
        EXPECT_EQ(fast, SlowGlow(plain, c.w, c.h, c.size, c.strength));
    }
}

// Solid shapes, as a stroked line of text is: long runs of one value, which
// are filled rather than summed, beside runs that reach a row's end (where
// the zeros beyond it count), partial coverage and rows of nothing.
TEST(ArtGlow, MatchesTheRuleOnSolidShapes)
{
    const int w = 300, h = 24;
    std::vector<std::uint8_t> plain(std::size_t(w) * h, 0);
    const auto fill = [&](int x0, int y0, int x1, int y1, std::uint8_t value) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                plain[std::size_t(y) * w + x] = value;
    };
    fill(0, 2, w, 6, 255);      // whole rows, up to both ends
    fill(20, 8, 260, 18, 255);  // a block with a hole and a partly covered edge
    fill(90, 11, 150, 14, 0);
    fill(260, 8, 263, 18, 128);
    fill(200, 20, 300, 23, 77); // a run to the right end of a value of its own
    for (int size : {1, 7, 30, 64}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> fast = plain;
        GlowMask(MaskView{fast.data(), w, h, w}, size, 80);
        EXPECT_EQ(fast, SlowGlow(plain, w, h, size, 80));
    }
}

// A shape taller than the passes reach down and up, wider than a strip:
// inside it the glow's sums stand still for many rows, which are skipped.
TEST(ArtGlow, MatchesTheRuleInsideTallShapes)
{
    const int w = 600, h = 260;
    std::vector<std::uint8_t> plain(std::size_t(w) * h, 0);
    for (int y = 10; y < 250; ++y)
        for (int x = 0; x < 590; ++x)
            plain[std::size_t(y) * w + x] = y < 200 ? 255 : 90; // two runs of their own
    for (int y = 40; y < 60; ++y)
        plain[std::size_t(y) * w + 300] = 0; // a notch that breaks one strip's run
    for (int size : {2, 20, 64}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> fast = plain;
        GlowMask(MaskView{fast.data(), w, h, w}, size, 100);
        EXPECT_EQ(fast, SlowGlow(plain, w, h, size, 100));
    }
}

// Beside a straight edge the halo is strongest at the edge, falls
// monotonically and is gone `size` pixels out (pixel centres more than size
// from the edge).
TEST(ArtGlow, FallsMonotonicallyToNothingAtItsSize)
{
    for (int size : {1, 4, 10, 64}) {
        SCOPED_TRACE(size);
        const int edge = size + 20; // columns 0..edge-1 covered, far wider than the blur reaches
        const int w = edge + size + 20, h = 4 * size + 9;
        std::vector<std::uint8_t> bytes(std::size_t(w) * h, 0);
        for (int y = 0; y < h; ++y)
            std::fill_n(&bytes[std::size_t(y) * w], edge, 255);
        GlowMask(MaskView{bytes.data(), w, h, w}, size, 100);
        const std::uint8_t* row = &bytes[std::size_t(h / 2) * w];
        EXPECT_EQ(row[edge - 1], 255);
        EXPECT_GE(row[edge], 160) << "strong at the edge";
        for (int x = edge; x + 1 < w; ++x)
            EXPECT_LE(row[x + 1], row[x]) << "column " << x;
        for (int x = edge + size; x < w; ++x)
            EXPECT_EQ(row[x], 0) << "column " << x;
    }
}

TEST(ArtGlow, StrengthScalesTheHalo)
{
    std::vector<std::uint8_t> full(9 * 9, 0), half(9 * 9, 0), none(9 * 9, 0);
    full[4 * 9 + 4] = half[4 * 9 + 4] = none[4 * 9 + 4] = 255;
    GlowMask(MaskView{full.data(), 9, 9, 9}, 3, 100);
    GlowMask(MaskView{half.data(), 9, 9, 9}, 3, 50);
    GlowMask(MaskView{none.data(), 9, 9, 9}, 3, 0);
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(half[i], (full[i] * 50 + 50) / 100);
        EXPECT_EQ(none[i], 0);
    }
}
} // namespace

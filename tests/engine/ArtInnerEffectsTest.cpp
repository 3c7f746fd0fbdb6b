// Inner shadow and inner glow against slow plain versions of their rules,
// with guard bytes after every row, and the same pixels for any number of
// threads.
#include "engine/ArtGlow.h"
#include "engine/ArtInnerEffects.h"
#include "engine/ArtParallel.h"
#include "support/PlaneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
// A room of empty pixels around a random shape, as the layers give it.
Plane PaddedShape(std::mt19937& random, int w, int h, int pad)
{
    Plane inner = RandomShape(random, w, h);
    Plane shape(w + 2 * pad, h + 2 * pad);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            shape.At(x + pad, y + pad) = inner.At(x, y);
    return shape;
}

// One box of radius r along the rows, then down the columns, edges repeated.
void SlowBox(Plane& plane, int r)
{
    if (r <= 0)
        return;
    const int W = plane.width, H = plane.height, taps = 2 * r + 1;
    // Row averages go into a second plane because the sums must read unblurred pixels; written
    // into plane at once, they would feed the later sums of the same row.
    Plane rows(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += plane.At(std::clamp(x + k, 0, W - 1), y);
            // Adding half of taps rounds to the nearest: with r = 1, a sum of 10 gives 11 / 3 = 3
            // and a sum of 11 gives 12 / 3 = 4. The row pass is rounded to bytes before the
            // columns are summed.
            rows.At(x, y) = std::uint8_t((sum + taps / 2) / taps);
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += rows.At(x, std::clamp(y + k, 0, H - 1));
            plane.At(x, y) = std::uint8_t((sum + taps / 2) / taps);
        }
}

// Inverts the shape and moves it by the offset, grows it by the choke, blurs over what is left of
// the size with three boxes, then keeps the part inside the shape. The order matters, since growth
// is measured on unblurred coverage.
void SlowInnerShadow(Plane& shape, const TArtInnerShadow& s, Plane& out)
{
    const int W = shape.width, H = shape.height;
    const TPoint d = InnerShadowOffset(s.Angle, s.Distance);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out.At(x, y) = std::uint8_t(255 - shape.At(std::clamp(x - d.X, 0, W - 1), std::clamp(y - d.Y, 0, H - 1)));
    // Choke takes its percentage of the size and the blur gets the rest: size 10 with choke 20
    // grows by 2 and blurs by 8.
    const int choke = s.Size * s.Choke / 100;
    if (choke > 0) {
        // Distances are measured on a copy, or pixels grown earlier in the scan would count as
        // edge and grow their neighbours further. A reach of choke + 1 is enough, because coverage
        // has dropped to 0 half a pixel past the choke.
        Plane moved = out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (moved.At(x, y) < 128)
                    out.At(x, y) = std::max(moved.At(x, y), ChokeCoverage(choke, SlowEdgeDistance(moved, x, y, choke + 1)));
    }
    for (int pass = 0; pass < 3; ++pass)
        SlowBox(out, GlowBoxRadius(s.Size - choke, pass));
    // 25500 is 255 * 100, for byte coverage and a percentage, and 12750 rounds to the nearest:
    // full coverage at opacity 75 gives 4889625 / 25500 = 191. Empty shape pixels multiply to 0,
    // which cuts the shadow to the inside.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out.At(x, y) = std::uint8_t((out.At(x, y) * shape.At(x, y) * s.Opacity + 12750) / 25500);
}

void SlowInnerGlow(Plane& shape, const TArtInnerGlow& g, Plane& out)
{
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            const int c = shape.At(x, y);
            // Ramp lengths are in sixteenths of a pixel, so size 9 with choke 40 gives a length of
            // 144 and a full part of 57. Pixels under half coverage count as lying at the edge and
            // get 255.
            int v = c >= 128 ? InnerGlowRamp(SlowEdgeDistance(shape, x, y, g.Size + 1), 16 * g.Size,
                                             16 * g.Size * g.Choke / 100)
                             : 255;
            // Turned round before the coverage is applied, so pixels under 128 drop to 0 and the
            // glow is strongest far from the edge.
            if (g.FromCentre)
                v = 255 - v;
            out.At(x, y) = std::uint8_t((v * c * g.Opacity + 12750) / 25500);
        }
}
} // namespace

TEST(ArtInnerEffects, InnerShadowMatchesTheRule)
{
    std::mt19937 random(40);
    const struct {
        int angle, distance, choke, size, opacity;
    } cases[] = {
        {120, 3, 0, 4, 75}, {0, 0, 0, 0, 100}, {270, 5, 50, 6, 60}, {45, 2, 100, 3, 100}, {200, 7, 20, 10, 30},
        {90, 4, 0, 30, 90}, // boxes of 10 and 11 pixels: wider than the direct sums take
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " distance " << c.distance << " choke " << c.choke
                                        << " size " << c.size);
        const TArtInnerShadow shadow{true, clBlack, c.opacity, c.angle, c.distance, c.choke, c.size};
        Plane shape = PaddedShape(random, 15, 11, c.distance + c.size + 2);
        Plane out(shape.width, shape.height), slow(shape.width, shape.height);
        InnerShadowMask(shape.View(), shadow, out.View());
        SlowInnerShadow(shape, shadow, slow);
        EXPECT_EQ(out.bytes, slow.bytes);
        EXPECT_TRUE(out.GuardsIntact() && shape.GuardsIntact());
    }
}

TEST(ArtInnerEffects, InnerGlowMatchesTheRule)
{
    std::mt19937 random(41);
    for (const bool fromCentre : {false, true})
        for (const int size : {0, 1, 4, 9})
            for (const int choke : {0, 40, 100}) {
                SCOPED_TRACE(testing::Message() << "size " << size << " choke " << choke << " centre " << fromCentre);
                const TArtInnerGlow glow{true, clWhite, 80, size, choke, fromCentre};
                Plane shape = PaddedShape(random, 17, 13, 2);
                Plane out(shape.width, shape.height), slow(shape.width, shape.height);
                InnerGlowMask(shape.View(), glow, out.View());
                SlowInnerGlow(shape, glow, slow);
                EXPECT_EQ(out.bytes, slow.bytes);
                EXPECT_TRUE(out.GuardsIntact());
            }
}

TEST(ArtInnerEffects, InsideStrokeMatchesTheRule)
{
    std::mt19937 random(43);
    for (const int width : {1, 2, 5}) {
        SCOPED_TRACE(width);
        Plane shape = PaddedShape(random, 19, 14, 2);
        std::vector<TEdgeDistance> edge(std::size_t(shape.width) * shape.height);
        // InsideStrokeMask reads these distances, so they are filled first, one per pixel in rows
        // of shape.width.
        EdgeDistances(shape.View(), width + 1, edge.data());
        Plane out(shape.width, shape.height);
        InsideStrokeMask(shape.View(), edge.data(), width, out.View());
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x) {
                const std::uint8_t c = shape.At(x, y);
                // Pixels under 128 take 255 here so that the minimum keeps their own coverage;
                // deep ones get a band of 0, which ends the stroke.
                const std::uint8_t band = c >= 128 ? ChokeCoverage(width, SlowEdgeDistance(shape, x, y, width + 1)) : 255;
                EXPECT_EQ(out.At(x, y), std::min(c, band)) << x << "," << y;
            }
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(ArtInnerEffects, RuleNumbers)
{
    // Away from the light: from the upper left, the shadow falls down and right.
    EXPECT_EQ(InnerShadowOffset(135, 10).X, 7);
    EXPECT_EQ(InnerShadowOffset(135, 10).Y, 7);
    EXPECT_EQ(InnerShadowOffset(0, 4).X, -4);
    // Distances are in sixteenths of a pixel: 24 is 1.5 pixels from the edge.
    EXPECT_EQ(ChokeCoverage(2, 0), 255);
    EXPECT_EQ(ChokeCoverage(2, 24), 255); // the pixel spans 1 to 2 pixels out: all of it grown
    EXPECT_EQ(ChokeCoverage(2, 32), 128); // 1.5 to 2.5: half of it
    EXPECT_EQ(ChokeCoverage(2, 40), 0);
    EXPECT_EQ(InnerGlowRamp(8, 160, 0), 242); // (255 * 152 + 80) / 160
    EXPECT_EQ(InnerGlowRamp(160, 160, 0), 0);
    EXPECT_EQ(InnerGlowRamp(40, 160, 80), 255);
}

TEST(ArtInnerEffects, SamePixelsForAnyNumberOfThreads)
{
    std::mt19937 random(42);
    Plane shape = PaddedShape(random, 700, 400, 20);
    const TArtInnerShadow shadow{true, clBlack, 75, 120, 6, 30, 9};
    const TArtInnerGlow glow{true, clWhite, 75, 8, 10, false};
    // Holds the one-thread result, both masks end to end, which the runs with 4 and 7 threads must
    // equal.
    std::vector<std::uint8_t> first;
    for (int threads : {1, 4, 7}) {
        SetParallelThreads(threads);
        Plane a(shape.width, shape.height), b(shape.width, shape.height);
        InnerShadowMask(shape.View(), shadow, a.View());
        InnerGlowMask(shape.View(), glow, b.View());
        a.bytes.insert(a.bytes.end(), b.bytes.begin(), b.bytes.end());
        if (first.empty())
            first = a.bytes;
        else
            EXPECT_EQ(a.bytes, first) << threads << " threads";
    }
    // The thread count outlives the test, so it is put back to 0 for those that follow.
    SetParallelThreads(0);
}

// The edge distances and the bevel's masks against slow plain versions of
// their rules, with guard bytes after every row, and the same pixels for any
// number of threads.
#include "engine/ArtBevel.h"
#include "engine/ArtDepthLayers.h"
#include "engine/ArtDistance.h"
#include "engine/ArtInk.h"
#include "engine/ArtParallel.h"
#include "support/PlaneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// The bevel's rule read plainly, from the edge distances.
void SlowBevel(Plane& shape, const std::vector<std::int32_t>& edge, const TArtBevel& bevel, const TArtLight& light,
               Plane& highlight, Plane& shadow)
{
    const int W = shape.width, H = shape.height;
    std::vector<std::int64_t> h(std::size_t(W) * H), t(h.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::int32_t v = BevelHeight(bevel.Style, bevel.Technique, 16 * bevel.Size, shape.At(x, y) >= 128,
                                               edge[std::size_t(y) * W + x]);
            h[std::size_t(y) * W + x] = bevel.Down ? -v : v;
        }
    const int r = bevel.Soften + 1;
    const auto at = [&](const std::vector<std::int64_t>& p, int x, int y) {
        return p[std::size_t(std::clamp(y, 0, H - 1)) * W + std::clamp(x, 0, W - 1)];
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::int64_t sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += at(h, x + k, y);
            t[std::size_t(y) * W + x] = FloorDiv(sum + r, 2 * r + 1);
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::int64_t sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += at(t, x, y + k);
            h[std::size_t(y) * W + x] = FloorDiv(sum + r, 2 * r + 1);
        }
    const TBevelLight lit(light, bevel.Depth);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::int64_t gx = at(h, x + 1, y - 1) + 2 * at(h, x + 1, y) + at(h, x + 1, y + 1) -
                                    at(h, x - 1, y - 1) - 2 * at(h, x - 1, y) - at(h, x - 1, y + 1);
            const std::int64_t gy = at(h, x - 1, y + 1) + 2 * at(h, x, y + 1) + at(h, x + 1, y + 1) -
                                    at(h, x - 1, y - 1) - 2 * at(h, x, y - 1) - at(h, x + 1, y - 1);
            const TBevelShade shade = BevelShade(gx, gy, lit);
            const int c = shape.At(x, y);
            const int region = bevel.Style == TBevelStyle::Inner ? c : bevel.Style == TBevelStyle::Outer ? 255 - c : 255;
            highlight.At(x, y) = BevelWeight(shade.Highlight, region, bevel.HighlightOpacity);
            shadow.At(x, y) = BevelWeight(shade.Shadow, region, bevel.ShadowOpacity);
        }
}
} // namespace

TEST(ArtDistance, MatchesTheRuleOnSmallMasks)
{
    std::mt19937 random(30);
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {7, 5}, {16, 16}, {23, 11}};
    for (const auto& size : sizes)
        // 9 and 10: the widest reach in 16-bit lanes and the narrowest in 32.
        for (const int reach : {1, 2, 5, 9, 10, 40, 200})
            for (int round = 0; round < 4; ++round) {
                SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " reach " << reach << " round " << round);
                Plane shape = RandomShape(random, size.w, size.h);
                if (round == 0) // nothing inside at all
                    for (int y = 0; y < size.h; ++y)
                        std::fill_n(shape.Row(y), size.w, 0);
                std::vector<TEdgeDistance> edge(std::size_t(size.w) * size.h, 0xFFFF);
                EdgeDistances(shape.View(), reach, edge.data());
                for (int y = 0; y < size.h; ++y)
                    for (int x = 0; x < size.w; ++x)
                        EXPECT_EQ(edge[std::size_t(y) * size.w + x], SlowEdgeDistance(shape, x, y, reach))
                            << "pixel " << x << "," << y;
                EXPECT_TRUE(shape.GuardsIntact());
            }
}

// The profile of a short slope takes the whole
// part of the single float's root as exact for values below 2^16.
TEST(ArtBevel, FloatRootIsExactBelowTwoToTheSixteen)
{
    for (std::uint32_t n = 0; n < (1u << 16); ++n)
        ASSERT_EQ(std::uint32_t(std::int32_t(__builtin_sqrtf(float(std::int32_t(n))))), IntegerSqrt(n)) << n;
}

TEST(ArtDistance, EdgeSixteenthsPutsTheEdgeWhereTheCoverageDoes)
{
    const struct {
        std::int64_t d2;
        std::uint8_t coverage;
        bool inside;
        std::int32_t sixteenths;
    } cases[] = {
        {1, 0, true, 8},     // beside an empty pixel: half a pixel from the edge
        {1, 255, false, 8},  // beside a full one, outside
        {1, 127, true, 16},  // the edge through the neighbour's middle
        {1, 128, false, 16}, // the same from outside (the part rounds to 8)
        {4, 0, true, 24},
        {2, 0, true, 14}, // diagonal: floor(sqrt(512)) = 22, less 8
        {0, 0, true, 0},  // never below 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(EdgeSixteenths(c.d2, c.coverage, c.inside), c.sixteenths) << c.d2 << " " << int(c.coverage);
    EXPECT_EQ(IntegerSqrt((std::uint64_t(1) << 52) - 1), (1u << 26) - 1);
    EXPECT_EQ(IntegerSqrt(std::uint64_t(1) << 52), 1u << 26);
}

TEST(ArtBevel, MatchesTheRuleForEveryStyleAndTechnique)
{
    std::mt19937 random(31);
    for (int style = 0; style < 4; ++style)
        for (int technique = 0; technique < 2; ++technique)
            for (int round = 0; round < 5; ++round) {
                TArtBevel bevel;
                bevel.Enabled = true;
                bevel.Style = TBevelStyle(style);
                bevel.Technique = TBevelTechnique(technique);
                bevel.Size = round < 4 ? 1 + round * 3 : 40; // 40: slopes of more than 255 sixteenths
                bevel.Soften = round < 3 ? round : 9; // 9: a box wider than the direct sums take
                bevel.Depth = 50 + 200 * round;
                bevel.Down = round == 1;
                bevel.HighlightOpacity = 100 - 10 * round;
                bevel.ShadowOpacity = 60;
                const TArtLight light{30 + 100 * round, 20 * round};
                SCOPED_TRACE(testing::Message() << "style " << style << " technique " << technique << " round " << round);
                const int w = 17 + round, h = 13;
                Plane shape = RandomShape(random, w, h);
                Plane highlight(w, h), shadow(w, h), slowHighlight(w, h), slowShadow(w, h);
                BevelMasks(shape.View(), bevel, light, highlight.View(), shadow.View());
                std::vector<std::int32_t> edge(std::size_t(w) * h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        edge[std::size_t(y) * w + x] = SlowEdgeDistance(shape, x, y, bevel.Size + 1);
                SlowBevel(shape, edge, bevel, light, slowHighlight, slowShadow);
                EXPECT_EQ(highlight.bytes, slowHighlight.bytes);
                EXPECT_EQ(shadow.bytes, slowShadow.bytes);
                EXPECT_TRUE(highlight.GuardsIntact() && shadow.GuardsIntact() && shape.GuardsIntact());
            }
}

// The shading's own numbers: a flat surface gives nothing, a slope toward
// the light a highlight, one away from it a shadow; the weight rounds half up.
TEST(ArtBevel, ShadesSlopesByTheLight)
{
    const TBevelLight fromTheRight(TArtLight{0, 30}, 100);
    EXPECT_EQ(BevelShade(0, 0, fromTheRight).Highlight, 0);
    EXPECT_EQ(BevelShade(0, 0, fromTheRight).Shadow, 0);
    // Height falling to the right: the slope faces the light.
    EXPECT_GT(BevelShade(-128, 0, fromTheRight).Highlight, 100);
    EXPECT_EQ(BevelShade(-128, 0, fromTheRight).Shadow, 0);
    EXPECT_GT(BevelShade(128, 0, fromTheRight).Shadow, 100);
    EXPECT_EQ(BevelShade(128, 0, fromTheRight).Highlight, 0);
    // Straight above: no slope is lit more than the flat.
    EXPECT_EQ(BevelShade(-128, 40, TBevelLight(TArtLight{0, 90}, 100)).Highlight, 0);
    EXPECT_EQ(BevelWeight(255, 255, 100), 255);
    EXPECT_EQ(BevelWeight(255, 128, 50), 64); // 1632000 + 12750 = 64.5 x 25500, truncated
    EXPECT_EQ(BevelWeight(0, 255, 100), 0);
}

TEST(ArtBevel, SamePixelsForAnyNumberOfThreads)
{
    std::mt19937 random(32);
    const int w = 700, h = 400;
    Plane shape = RandomShape(random, w, h);
    TArtBevel bevel;
    bevel.Enabled = true;
    bevel.Style = TBevelStyle::Emboss;
    bevel.Size = 12;
    bevel.Soften = 3;
    std::vector<std::uint8_t> first;
    for (int threads : {1, 4, 7}) {
        SetParallelThreads(threads);
        Plane highlight(w, h), shadow(w, h);
        BevelMasks(shape.View(), bevel, TArtLight{}, highlight.View(), shadow.View());
        std::vector<std::uint8_t> both = highlight.bytes;
        both.insert(both.end(), shadow.bytes.begin(), shadow.bytes.end());
        if (first.empty())
            first = both;
        else
            EXPECT_EQ(both, first) << threads << " threads";
    }
    SetParallelThreads(0);
}

// The row pass works in blocks of 512 columns: a block without ink of its
// own (a faint pixel aside) between two whose ink ends and starts at its
// edges, a block with no ink within reach at all, ink at the view's edges,
// at reaches short and long.
TEST(ArtDistance, MatchesTheRuleAcrossColumnBlocks)
{
    const int w = 2100, h = 9;
    Plane shape(w, h);
    const struct {
        int x, y, width, height;
        std::uint8_t coverage;
    } blots[] = {{0, 2, 3, 4, 255}, {506, 0, 6, 9, 255}, {520, 4, 1, 1, 100}, {1024, 3, 3, 3, 255},
                 {1036, 1, 1, 2, 200}, {2096, 0, 4, 9, 255}};
    for (const auto& b : blots)
        for (int y = b.y; y < b.y + b.height; ++y)
            std::fill_n(shape.Row(y) + b.x, b.width, b.coverage);
    for (const int reach : {3, 11, 40}) {
        SCOPED_TRACE(testing::Message() << "reach " << reach);
        std::vector<TEdgeDistance> edge(std::size_t(w) * h, 0xFFFF);
        EdgeDistances(shape.View(), reach, edge.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(edge[std::size_t(y) * w + x], SlowEdgeDistance(shape, x, y, reach)) << "pixel " << x << "," << y;
    }
}

// The depth layers work only the rows near the ink (DepthRowBand): the
// bevel's masks over that band are those of the whole mask, and the whole
// mask's are clear beyond it, for ink in the middle, at the top edge and at
// the bottom edge, in every style.
TEST(ArtBevel, RowsNearTheInkGiveTheWholeMasksPixels)
{
    const int w = 30, h = 64;
    const struct {
        const char* where;
        int first, last; // rows of ink
    } cases[] = {{"middle", 28, 35}, {"top", 0, 5}, {"bottom", 57, 63}, {"two lines", 12, 50}};
    for (const auto& c : cases)
        for (int style = 0; style < 4; ++style) {
            SCOPED_TRACE(testing::Message() << c.where << " style " << style);
            TArtDepth depth;
            depth.Bevel.Enabled = true;
            depth.Bevel.Style = TBevelStyle(style);
            depth.Bevel.Size = 6;
            depth.Bevel.Soften = 1;
            Plane shape(w, h);
            for (const int y : {c.first, c.last})
                for (int x = 4; x < w - 4; ++x)
                    shape.At(x, y) = std::uint8_t(x % 3 == 0 ? 140 : 255);
            for (int y = c.first; y <= c.last && c.last - c.first < 10; ++y)
                std::fill_n(shape.Row(y) + 8, 10, 255);
            std::vector<InkSpan> ink;
            for (int y = 0; y < h; ++y)
                ink.push_back(RowInk(shape.Row(y), w));
            const TRowBand band = DepthRowBand(ink, DepthLayerPad(depth, 0));
            ASSERT_LT(band.First, band.End);

            Plane highlight(w, h), shadow(w, h), bandHighlight(w, h), bandShadow(w, h);
            BevelMasks(shape.View(), depth.Bevel, depth.Light, highlight.View(), shadow.View());
            const auto rows = [&](Plane& plane) {
                return MaskView{plane.Row(band.First), w, band.End - band.First, w + Guard};
            };
            BevelMasks(rows(shape), depth.Bevel, depth.Light, rows(bandHighlight), rows(bandShadow));
            EXPECT_EQ(bandHighlight.bytes, highlight.bytes);
            EXPECT_EQ(bandShadow.bytes, shadow.bytes);
        }
}

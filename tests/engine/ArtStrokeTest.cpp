#include "engine/ArtStroke.h"
#include "support/PlaneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {
// The rule read plainly: for every pixel, search every inside pixel for the
// nearest centre (ties: leftmost, then topmost).
void SlowStroke(Plane& plane, int width)
{
    Plane in = plane;
    Plane& out = plane;
    // The inside pixels, leftmost first, then topmost: the first of equals wins.
    struct Inside {
        int x, y;
        std::uint8_t c;
    };
    std::vector<Inside> insides;
    for (int qx = 0; qx < in.width; ++qx)
        for (int qy = 0; qy < in.height; ++qy)
            if (in.At(qx, qy) >= 128)
                insides.push_back(Inside{qx, qy, in.At(qx, qy)});
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            std::int64_t best = -1;
            std::uint8_t coverage = 0;
            for (const Inside& q : insides) {
                const std::int64_t d2 = std::int64_t(q.x - x) * (q.x - x) + std::int64_t(q.y - y) * (q.y - y);
                if (best < 0 || d2 < best) {
                    best = d2;
                    coverage = q.c;
                }
            }
            if (best >= 0)
                out.At(x, y) = std::max(in.At(x, y), StrokeCoverage(width, coverage, best));
        }
}

TEST(ArtStroke, MatchesTheRuleOnSmallMasks)
{
    std::mt19937 random(16);
    struct Shape {
        int w, h;
        int density; // percent of pixels set
        bool binary;
    };
    const Shape shapes[] = {{1, 1, 100, true}, {7, 1, 30, false}, {1, 9, 30, false}, {12, 10, 5, true},
                            {16, 16, 10, false}, {23, 17, 40, false}, {30, 8, 2, true}, {9, 9, 0, false},
                            // sparse and wide: pixels far apart along a row are worked in separate stretches
                            {90, 12, 1, false}, {64, 20, 3, true}};
    for (const Shape& shape : shapes)
        for (int width : {1, 2, 3, 5, 12}) {
            SCOPED_TRACE(testing::Message() << shape.w << " x " << shape.h << ", density " << shape.density
                                            << ", width " << width);
            Plane fast(shape.w, shape.h);
            for (int y = 0; y < shape.h; ++y)
                for (int x = 0; x < shape.w; ++x)
                    if (int(random() % 100) < shape.density)
                        fast.At(x, y) = shape.binary ? 254 : std::uint8_t(random() % 256);
            Plane slow = fast;
            StrokeMask(fast.View(), width);
            SlowStroke(slow, width);
            EXPECT_EQ(fast.bytes, slow.bytes);
            EXPECT_TRUE(fast.GuardsIntact());
        }
}

// Solid shapes, as letters are: long runs of inside pixels and of gaps along
// the rows, with edges at every place within blocks of 8; and bands wider
// than a byte's offsets reach, around a shape with a hole and a partly
// covered edge, with room beyond the band on every side.
TEST(ArtStroke, MatchesTheRuleOnSolidShapes)
{
    struct Block {
        int x0, y0, x1, y1, value;
    };
    struct Case {
        int w, h;
        std::vector<Block> blocks;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {83, 21,
         {{3, 2, 21, 13, 255}, {29, 5, 32, 7, 200}, {45, 0, 78, 21, 130}, {50, 4, 61, 15, 0},
          {21, 13, 22, 14, 90}}, // the last a partly covered corner
         {1, 3, 8, 20}},
        {330, 320, {{150, 140, 180, 175, 255}, {160, 150, 168, 160, 0}, {180, 140, 181, 175, 140}}, {125, 126, 140}},
    };
    for (const Case& c : cases)
        for (const int width : c.widths) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", width " << width);
            Plane fast(c.w, c.h);
            for (const Block& b : c.blocks)
                fast.Fill(b.x0, b.y0, b.x1, b.y1, b.value);
            Plane slow = fast;
            StrokeMask(fast.View(), width);
            SlowStroke(slow, width);
            EXPECT_EQ(fast.bytes, slow.bytes);
            EXPECT_TRUE(fast.GuardsIntact());
        }
}

// A filled square grows by exactly `width` on its straight sides, and its
// corners round off: the diagonal pixel a square dilation would fill is left.
TEST(ArtStroke, BandHasTheWidthOnStraightEdgesAndRoundCorners)
{
    for (int width : {1, 3, 6, 12}) {
        SCOPED_TRACE(width);
        const int size = 10 + 2 * (width + 2);
        Plane plane(size, size);
        const int lo = width + 2, hi = width + 12; // the square covers [lo, hi)
        plane.Fill(lo, lo, hi, hi, 255);
        StrokeMask(plane.View(), width);
        const int mid = (lo + hi) / 2;
        EXPECT_EQ(plane.At(lo - width, mid), 255);
        EXPECT_EQ(plane.At(lo - width - 1, mid), 0);
        EXPECT_EQ(plane.At(hi - 1 + width, mid), 255);
        EXPECT_EQ(plane.At(hi + width, mid), 0);
        EXPECT_EQ(plane.At(mid, lo - width), 255);
        EXPECT_EQ(plane.At(mid, hi - 1 + width), 255);
        if (width >= 3) {
            EXPECT_EQ(plane.At(lo - width, lo - width), 0) << "a square corner";
        }
        EXPECT_TRUE(plane.GuardsIntact());
    }
}

// A partly covered edge column keeps its sub-pixel position: the band's outer
// pixel takes that column's coverage, so the band's edge is anti-aliased.
TEST(ArtStroke, PartlyCoveredEdgeCarriesIntoTheOuterEdge)
{
    const int width = 4;
    Plane plane(20, 5);
    plane.Fill(0, 0, 8, 5, 255);
    plane.Fill(8, 0, 9, 5, 153); // 60 % of the next column
    StrokeMask(plane.View(), width);
    EXPECT_EQ(plane.At(8 + width, 2), 153);
    EXPECT_EQ(plane.At(8 + width - 1, 2), 255);
    EXPECT_EQ(plane.At(8 + width + 1, 2), 0);
}

TEST(ArtStroke, NoInsidePixelOrNoWidthLeavesTheMask)
{
    Plane faint(6, 6);
    faint.Fill(2, 2, 4, 4, 127); // below the half-coverage threshold
    const std::vector<std::uint8_t> before = faint.bytes;
    StrokeMask(faint.View(), 3);
    EXPECT_EQ(faint.bytes, before);

    Plane solid(6, 6);
    solid.Fill(2, 2, 4, 4, 255);
    const std::vector<std::uint8_t> solidBefore = solid.bytes;
    StrokeMask(solid.View(), 0);
    StrokeMask(solid.View(), -2);
    EXPECT_EQ(solid.bytes, solidBefore);

    StrokeMask(MaskView{nullptr, 0, 0, 0}, 3); // nothing to do, nothing touched
}
} // namespace

// The extrusion against a slow plain version of its rule, with guard bytes
// after every row; its steps and colours by the rule's own numbers; the same
// pixels for any number of threads; and in the renderer, its shape casting
// the shadow.
#include "engine/ArtExtrude.h"
#include "engine/ArtFontEx.h"
#include "engine/ArtParallel.h"
#include "support/PlaneFixture.h"
#include "support/RenderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
void SlowExtrude(Plane& shape, const TArtExtrusion& e, Plane& out, std::vector<std::uint16_t>& depth)
{
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            int best = 0, at = 0;
            for (int k = 1; k <= e.Length; ++k) {
                const TPoint o = ExtrudeStep(e.Angle, k);
                const int sx = x - o.X, sy = y - o.Y;
                const int c = sx < 0 || sy < 0 || sx >= shape.width || sy >= shape.height ? 0 : shape.At(sx, sy);
                if (c > best) {
                    best = c;
                    at = k;
                }
            }
            out.At(x, y) = std::uint8_t(best);
            depth[std::size_t(y) * shape.width + x] = std::uint16_t(at);
        }
}
} // namespace

TEST(ArtExtrude, MatchesTheRule)
{
    std::mt19937 random(50);
    for (const int angle : {0, 30, 90, 135, 200, 315})
        for (const int length : {0, 1, 4, 11}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " length " << length);
            TArtExtrusion e;
            e.Enabled = true;
            e.Angle = angle;
            e.Length = length;
            Plane shape = RandomShape(random, 19, 13);
            Plane out(19, 13), slow(19, 13);
            std::vector<std::uint16_t> depth(19 * 13, 7), slowDepth(19 * 13);
            ExtrudeMask(shape.View(), e, out.View(), depth.data());
            SlowExtrude(shape, e, slow, slowDepth);
            EXPECT_EQ(out.bytes, slow.bytes);
            EXPECT_EQ(depth, slowDepth);
            EXPECT_TRUE(out.GuardsIntact());
        }
}

// The level, upright and diagonal directions read windows along lines of
// the grid: windows many times shorter than the view (many blocks of them),
// longer than it, and longer than 256 copies; ink on every border; few
// coverage values, so that most maxima are ties the nearest copy must win.
TEST(ArtExtrude, MatchesTheRuleAlongLinesOfTheGrid)
{
    std::mt19937 random(52);
    struct Case {
        int width, height, length;
    };
    for (const Case size : {Case{41, 37, 3}, Case{29, 23, 13}, Case{17, 11, 40}, Case{300, 9, 280}})
        for (int angle = 0; angle < 360; angle += 45) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " length " << size.length);
            TArtExtrusion e;
            e.Enabled = true;
            e.Angle = angle;
            e.Length = size.length;
            const int w = size.width, h = size.height;
            Plane shape = RandomShape(random, w, h);
            std::uniform_int_distribution<int> level(0, 2), any(0, 3);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    if (border || any(random) == 0)
                        shape.At(x, y) = std::uint8_t(std::max<int>(shape.At(x, y), 127 * level(random)));
                }
            Plane out(w, h), slow(w, h);
            std::vector<std::uint16_t> depth(std::size_t(w) * h, 7), slowDepth(std::size_t(w) * h);
            ExtrudeMask(shape.View(), e, out.View(), depth.data());
            SlowExtrude(shape, e, slow, slowDepth);
            EXPECT_EQ(out.bytes, slow.bytes);
            EXPECT_EQ(depth, slowDepth);
            EXPECT_TRUE(out.GuardsIntact());
        }
}

// Lines work only from the first row (or column) of ink to a window past
// the last: ink in a few middle rows and columns of a larger view, and none.
TEST(ArtExtrude, MatchesTheRuleWithInkOnlyInTheMiddle)
{
    std::mt19937 random(53);
    for (const bool inked : {true, false})
        for (const int length : {5, 30})
            for (int angle = 0; angle < 360; angle += 45) {
                SCOPED_TRACE(testing::Message() << "angle " << angle << " length " << length << " inked " << inked);
                TArtExtrusion e;
                e.Enabled = true;
                e.Angle = angle;
                e.Length = length;
                const int w = 37, h = 41;
                Plane shape(w, h), out(w, h), slow(w, h);
                std::uniform_int_distribution<int> any(0, 255);
                for (int y = 17; y < 22 && inked; ++y)
                    for (int x = 15; x < 21; ++x)
                        shape.At(x, y) = std::uint8_t(any(random));
                std::vector<std::uint16_t> depth(std::size_t(w) * h, 7), slowDepth(std::size_t(w) * h);
                for (int y = 0; y < h; ++y) // stale pixels, which every row must clear
                    std::fill_n(out.Row(y), w, std::uint8_t(9));
                ExtrudeMask(shape.View(), e, out.View(), depth.data());
                SlowExtrude(shape, e, slow, slowDepth);
                EXPECT_EQ(out.bytes, slow.bytes);
                EXPECT_EQ(depth, slowDepth);
                EXPECT_TRUE(out.GuardsIntact());
            }
}

TEST(ArtExtrude, StepsAndColoursByTheRulesNumbers)
{
    EXPECT_EQ(ExtrudeStep(0, 5).X, 5);
    EXPECT_EQ(ExtrudeStep(90, 5).Y, -5); // up
    EXPECT_EQ(ExtrudeStep(315, 10).X, 7);
    EXPECT_EQ(ExtrudeStep(315, 10).Y, 7);
    EXPECT_EQ(ExtrudeStep(45, 1).X, 1); // 0.707 rounds to 1
    std::uint8_t bgr[3];
    ExtrudeColour(RGB(200, 0, 10), RGB(0, 100, 11), 1, 3, bgr);
    EXPECT_EQ(bgr[2], 134); // 200 - 200 / 3, truncating
    EXPECT_EQ(bgr[1], 33);
    EXPECT_EQ(bgr[0], 10);
    TArtExtrusion e;
    e.Enabled = true;
    e.Length = 100;
    e.Angle = 300;
    EXPECT_EQ(ExtrudeReach(e), 87);
    e.Enabled = false;
    EXPECT_EQ(ExtrudeReach(e), 0);
}

// Copy by copy (330) and along lines of the grid, the diagonal one in bands
// of columns that read the columns their lines come from (315, 135).
TEST(ArtExtrude, SamePixelsForAnyNumberOfThreads)
{
    std::mt19937 random(51);
    Plane shape = RandomShape(random, 900, 400);
    for (const int angle : {330, 315, 135}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        TArtExtrusion e;
        e.Enabled = true;
        e.Length = 40;
        e.Angle = angle;
        std::vector<std::uint8_t> first;
        for (int threads : {1, 4, 7}) {
            SetParallelThreads(threads);
            Plane out(900, 400);
            std::vector<std::uint16_t> depth(900 * 400);
            ExtrudeMask(shape.View(), e, out.View(), depth.data());
            out.bytes.insert(out.bytes.end(), reinterpret_cast<std::uint8_t*>(depth.data()),
                             reinterpret_cast<std::uint8_t*>(depth.data() + depth.size()));
            if (first.empty())
                first = out.bytes;
            else
                EXPECT_EQ(out.bytes, first) << threads << " threads";
        }
    }
    SetParallelThreads(0);
}

// A shadow offset far to the right, the extrusion going down: the shadow
// is cast by the letter and its depth, so it reaches as far down as the
// depth does, and the depth's back colour shows below the letter.
TEST(ArtExtrude, ExtrudedShapeCastsTheShadow)
{
    // The lowest row holding a pixel mostly of the colour (full coverage is 254).
    const auto lowestRow = [](const TBitmap& bitmap, TColor colour) {
        int lowest = -1;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const Bgr p = PixelAt(bitmap, x, y);
                if (std::abs(p.r - GetRValue(colour)) < 8 && std::abs(p.g - GetGValue(colour)) < 8 &&
                    std::abs(p.b - GetBValue(colour)) < 8)
                    lowest = y;
            }
        return lowest;
    };
    const TColor blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
    int shadowLowest[2] = {};
    for (const bool extruded : {false, true}) {
        FxScene scene(1, 1, clWhite);
        scene.Canvas().Font().SetName(u"Liberation Sans");
        scene.Canvas().Font().SetHeight(-60);
        scene.Canvas().Font().SetColor(clBlack);
        TArtShadow& shadow = scene.Effect().Shadow();
        shadow.SetEnabled(true);
        shadow.SetBlur(0);
        shadow.SetAlpha(100);
        shadow.SetColor(blue);
        shadow.SetOffsetX(20);
        shadow.SetOffsetY(0);
        TArtDepth depth;
        depth.Extrusion = TArtExtrusion{extruded, 15, 270, red, red, false};
        scene.Effect().SetDepth(depth);
        const TSize extent = scene.engine.TextExtent(u"I");
        MakeCanvasBitmap(scene.surface, extent.cx, extent.cy, clWhite);
        scene.surface.Canvas().Brush().Style = bsClear;
        scene.engine.TextOut(0, 0, u"I");
        shadowLowest[extruded] = lowestRow(scene.surface, blue);
        if (extruded) {
            EXPECT_GT(lowestRow(scene.surface, red), 0);
        }
    }
    EXPECT_GE(shadowLowest[1] - shadowLowest[0], 14);
}

// The filters of a design drawn larger: at step 1 and 5 taps they are the 1x
// filters exactly, and against an obvious slow version at other reaches; the
// engine's shadow offsets at a scale.
#include "engine/ArtFontEx.h"
#include "engine/ArtScaledFilters.h"
#include "platform/Random.h"
#include "support/RenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {
using Rows = std::vector<std::vector<int>>;

using Engine = MaskEngine;

// A mask of random coverage with a few solid blocks (edges to outline).
void FillPattern(TArtMask& mask, int w, int h, std::uint32_t seed)
{
    // The same size and seed always give the same mask, so a test can fill two engines alike or
    // refill one between filters.
    FillMask(mask, w, h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // The unsigned sum wraps at 32 bits. Only the top byte is used, cut to 0..63, so the
            // noise stays faint beside blocks of 254.
            seed = seed * 1664525u + 1013904223u;
            const bool block = (r / 7 + c / 5) % 3 == 0;
            mask.ScanLine(r)[c] = block ? 254 : std::uint8_t((seed >> 24) & 0x3F);
        }
}

// Reads only the untouched input, so no result feeds a later pixel. The margin of `step` pixels
// keeps its old values, since a neighbour is missing there. Four differences of at most 255 sum to
// 1020, and a quarter of that still fits a byte.
Rows SlowOutline(const Rows& in, int step)
{
    Rows out = in;
    const int h = int(in.size()), w = int(in[0].size());
    for (int r = step; r < h - step; ++r)
        for (int c = step; c < w - step; ++c) {
            const auto at = [&](int rr, int cc) { return in[rr][cc]; };
            const int sum = std::abs(at(r + step, c) - at(r - step, c)) + std::abs(at(r, c + step) - at(r, c - step)) +
                            std::abs(at(r + step, c - step) - at(r - step, c + step)) +
                            std::abs(at(r + step, c + step) - at(r - step, c - step));
            out[r][c] = sum >> 2;
        }
    return out;
}

Rows SlowBlur(const Rows& in, int taps, std::uint8_t strength)
{
    Rows out = in;
    const int h = int(in.size()), w = int(in[0].size());
    // An even window cannot be centred and takes its extra pixel after: 10 taps reach 4 back and 5
    // ahead, 2 taps reach 0 back and 1 ahead.
    const int before = (taps - 1) / 2, after = taps - 1 - before;
    const int K = BlurFactor(strength);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            long sum = 0;
            // Clamping repeats the edge pixels, so the divisor is the full window area even at the
            // borders.
            for (int dr = -before; dr <= after; ++dr)
                for (int dc = -before; dc <= after; ++dc)
                    sum += in[std::clamp(r + dr, 0, h - 1)][std::clamp(c + dc, 0, w - 1)];
            const long area = long(taps) * taps;
            // Half the area is added to round to nearest: with 5 taps a sum of 37 gives 49 / 25 =
            // 1, and 38 gives 50 / 25 = 2.
            const int n = int((sum + area / 2) / area);
            const int old = in[r][c];
            // Factor 255 takes the average whole, because the shift would fall short: from 0 to
            // 254 it gives 254 * 255 >> 8 = 253.
            out[r][c] = K == 255 ? n : old + ((long(n - old) * K) >> 8);
        }
    return out;
}
} // namespace

TEST(ArtScaledFilters, AtTheUnscaledReachTheyAreTheUsualFilters)
{
    Engine a, b;
    FillPattern(a.mask, 23, 17, 7);
    FillPattern(b.mask, 23, 17, 7);
    a.mask.Outline();
    OutlineWithStep(b.mask, 1);
    EXPECT_EQ(MaskRows(a.mask), MaskRows(b.mask));
    for (const int strength : {100, 80, 33, 1}) {
        // The filters work in place, so both masks are filled anew for each strength.
        FillPattern(a.mask, 23, 17, 9);
        FillPattern(b.mask, 23, 17, 9);
        a.mask.Blur(std::uint8_t(strength));
        BlurWithTaps(b.mask, std::uint8_t(strength), 5);
        EXPECT_EQ(MaskRows(a.mask), MaskRows(b.mask)) << "strength " << strength;
    }
}

TEST(ArtScaledFilters, MatchTheSlowVersionsAtOtherReaches)
{
    Engine e;
    for (const int step : {2, 3, 4, 8}) {
        FillPattern(e.mask, 31, 26, 3);
        const Rows before = MaskRows(e.mask);
        OutlineWithStep(e.mask, step);
        EXPECT_EQ(MaskRows(e.mask), SlowOutline(before, step)) << "step " << step;
    }
    // One tap must leave the mask unchanged, and 40 taps span more than the whole 31 x 26 mask, so
    // clamping happens at every pixel.
    for (const int taps : {1, 2, 10, 15, 20, 40}) {
        for (const int strength : {100, 60}) {
            FillPattern(e.mask, 31, 26, 5);
            const Rows before = MaskRows(e.mask);
            BlurWithTaps(e.mask, std::uint8_t(strength), taps);
            EXPECT_EQ(MaskRows(e.mask), SlowBlur(before, taps, std::uint8_t(strength)))
                << "taps " << taps << ", strength " << strength;
        }
    }
}

TEST(ArtScaledFilters, MasksTooSmallForTheStepStayAsTheyAre)
{
    Engine e;
    // The 30 rows leave room for the step, so the width alone rules out every pixel.
    FillPattern(e.mask, 8, 30, 1);
    const Rows before = MaskRows(e.mask);
    OutlineWithStep(e.mask, 4); // 8 columns: no pixel has a neighbour 4 away on both sides
    EXPECT_EQ(MaskRows(e.mask), before);
}

TEST(ScaledLength, RoundsHalfToEven)
{
    EXPECT_EQ(ScaledLength(-20, 8.0), -160);
    // The ties 2.5 and 1.5 both go to 2, which neither rounding up nor cutting off would give.
    EXPECT_EQ(ScaledLength(5, 0.5), 2);
    EXPECT_EQ(ScaledLength(3, 0.5), 2);
    EXPECT_EQ(ScaledLength(7, 1.0), 7);
}

TEST(ArtFontExScale, ShadowOffsetsGrowWithTheScaleBeyondTheirOwnRange)
{
    struct Case {
        int offsetX, offsetY;
        double scale;
        // A negative offset moves the text instead of the shadow: -3 at scale 3 puts the text at 9
        // and the shadow at 0.
        TPoint text, shadow;
    };
    const Case cases[] = {
        {2, 2, 1.0, {0, 0}, {2, 2}},
        {-3, 2, 3.0, {9, 0}, {0, 6}},
        {-20, 20, 8.0, {160, 0}, {0, 160}}, // beyond the offsets' own byte range
        {5, -5, 0.5, {0, 2}, {2, 0}},       // a preview drawn smaller: halves to even
    };
    for (const Case& c : cases) {
        TBitmap surface;
        MakeCanvasBitmap(surface, 10, 10, clWhite);
        surface.Canvas().Font().SetName(u"Liberation Sans");
        surface.Canvas().Font().SetSize(20);
        TArtFontEx engine(&surface.Canvas());
        // Measured before the shadow is on, so the growth below is the shadow's room alone.
        const TSize plain = engine.TextExtent(u"Ab");
        engine.Effect().Shadow().SetEnabled(true);
        engine.Effect().Shadow().SetOffsetX(c.offsetX);
        engine.Effect().Shadow().SetOffsetY(c.offsetY);
        engine.SetScale(c.scale);
        EXPECT_EQ(engine.TextOrigin(), c.text) << c.scale;
        EXPECT_EQ(engine.ShadowOrigin(), c.shadow) << c.scale;
        const TSize grown = engine.TextExtent(u"Ab");
        EXPECT_EQ(grown.cx - plain.cx, c.text.X + c.shadow.X) << c.scale;
        EXPECT_EQ(grown.cy - plain.cy, c.text.Y + c.shadow.Y) << c.scale;
    }
}

/*
 * Runs the mask filters (outline, blur, spray and mirroring) on small masks with known pixels and
 * compares the results with rows worked out by hand. Engine::Set sizes the shared engine's mask
 * and writes the rows, a filter changes it in place, and MaskRows reads it back. The last two
 * tests have no literal results: they hold the ways of blurring against each other, with
 * AssignBlurred checked against a copy blurred in place and ForBlurredRows checked against
 * AssignBlurred. Random values come from fixed seeds, so runs repeat exactly.
 */
#include "engine/ArtFontBase.h"
#include "platform/Random.h"
#include "support/MaskFixture.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<std::vector<int>>;

// The shared engine, its mask set to exactly the given rows.
struct Engine : MaskEngine {
    // Takes the width from the first row, so rows must be equally long; no rows at all give a 0 x
    // 0 mask.
    void Set(const Rows& rows)
    {
        const int h = int(rows.size());
        const int w = h ? int(rows[0].size()) : 0;
        // Rendering an empty text gives the mask its size, so it must come before the writes
        // through ScanLine.
        mask.RenderAt(u"", TSize{w, h}, TPoint{0, 0});
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                mask.ScanLine(r)[c] = std::uint8_t(rows[r][c]);
    }
};

Rows Uniform(int w, int h, int v) { return Rows(h, std::vector<int>(w, v)); }
} // namespace

TEST(ArtMaskOutline, EdgeCases)
{
    struct Case {
        const char* name;
        Rows before, after;
    };
    // An inner pixel becomes a quarter of the summed differences between its four pairs of
    // opposite neighbours. Masks under 3 pixels on a side have no inner pixel and stay as they
    // are. The uniform case also shows that neighbours are read as they were before the filter:
    // with the 0 just written on its left, the next pixel would get at least 100 / 4 = 25.
    const Case cases[] = {
        {"height 2 unchanged", {{9, 0, 9, 0}, {0, 9, 0, 9}}, {{9, 0, 9, 0}, {0, 9, 0, 9}}},
        {"width 2 unchanged", {{9, 0}, {0, 9}, {9, 9}}, {{9, 0}, {0, 9}, {9, 9}}},
        {"uniform: inner pixels 0, border kept", Uniform(4, 4, 100),
         {{100, 100, 100, 100}, {100, 0, 0, 100}, {100, 0, 0, 100}, {100, 100, 100, 100}}},
        // |0-255| + |7-7| + |0-255| + |0-255| = 765, shifted right by 2.
        {"strong edge above gives 191", {{255, 255, 255}, {7, 50, 7}, {0, 0, 0}}, {{255, 255, 255}, {7, 191, 7}, {0, 0, 0}}},
        {"own value takes no part", {{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        Engine e;
        e.Set(c.before);
        e.mask.Outline();
        EXPECT_EQ(MaskRows(e.mask), c.after) << c.name;
    }
}

TEST(ArtMaskBlur, StrengthFactorRoundsHalfToEven)
{
    // The factor is strength * 255 / 100. Halves go to the even neighbour: 30 gives 76.5 and so
    // 76, while 10 gives 25.5 and so 26.
    const std::pair<int, int> table[] = {{1, 3},   {10, 26},  {30, 76},  {50, 128}, {70, 178},
                                         {80, 204}, {90, 230}, {99, 252}, {100, 255}, {0, 0}};
    for (auto [strength, factor] : table)
        EXPECT_EQ(BlurFactor(std::uint8_t(strength)), factor) << "strength " << strength;
}

TEST(ArtMaskBlur, Cases)
{
    // The blur averages 5 x 5 taps, so the dot gives 255 / 25 = 10 to the pixels within 2 of it.
    // At strength 100 that average is taken whole; mixed in at 255 / 256 it would floor to 9.
    Rows dot = Uniform(7, 7, 0);
    dot[3][3] = 255;
    Rows spread = Uniform(7, 7, 0);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            spread[r][c] = 10;
    Rows halfway = spread;
    for (auto& row : halfway)
        for (int& v : row)
            v = v ? 5 : 0; // 0 + floor(10 * 128 / 256)
    halfway[3][3] = 132; // 255 + floor(-245 * 128 / 256) = 255 - 123

    Rows corner = Uniform(5, 5, 0);
    corner[0][0] = 250;

    struct Case {
        const char* name;
        Rows before;
        int strength;
        std::vector<std::tuple<int, int, int>> expect; // column, row, value; empty = compare whole mask
        Rows after;
    };
    // Taps outside the mask repeat its edge. In the 2 x 2 case, column 0 is tapped 3 times from
    // column 0 and twice from column 1, and rows likewise, giving 9 * 100 / 25 = 36 and 4 * 100 /
    // 25 = 16.
    const Case cases[] = {
        {"uniform 4 x 4 unchanged", Uniform(4, 4, 77), 37, {}, Uniform(4, 4, 77)},
        {"uniform 6 x 5 unchanged at 100", Uniform(6, 5, 200), 100, {}, Uniform(6, 5, 200)},
        {"single pixel spreads to 25 pixels of 10", dot, 100, {}, spread},
        {"strength 50 moves halfway, rounding toward minus infinity", dot, 50, {}, halfway},
        // Corner taps: rows 0,0,0,1,2 and columns 0,0,0,1,2, so the corner counts 9 times.
        {"corner counted 9 times", corner, 100, {{0, 0, 90}, {1, 1, 40}, {2, 2, 10}, {3, 3, 0}}, {}},
        // Fewer than 4 rows or columns: every tap clamped into the mask.
        {"2 x 2 clamps every tap", {{100, 0}, {0, 0}}, 100, {{0, 0, 36}, {1, 1, 16}}, {}},
        {"1 x 1 keeps its value", {{123}}, 100, {}, {{123}}},
        {"3 x 1 row", {{0, 250, 0}}, 100, {{0, 0, 50}, {1, 0, 50}, {2, 0, 50}}, {}},
    };
    for (const Case& c : cases) {
        Engine e;
        e.Set(c.before);
        e.mask.Blur(std::uint8_t(c.strength));
        // Cases with listed points leave after empty, so the whole mask is compared only when
        // there are none.
        if (c.expect.empty()) {
            EXPECT_EQ(MaskRows(e.mask), c.after) << c.name;
        }
        for (auto [col, row, value] : c.expect)
            EXPECT_EQ(e.mask.ScanLine(row)[col], value) << c.name << " at " << col << ", " << row;
    }
}

TEST(ArtMaskSpray, RangeZeroKeepsTheMaskButDrawsThreeValuesAPixel)
{
    Engine e;
    const Rows before = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    e.Set(before);
    TRandom random(42);
    e.mask.Spray(0, random);
    EXPECT_EQ(MaskRows(e.mask), before);
    // A second generator with the same seed, drawn 3 times for each of the 12 pixels, must end at
    // the same seed. A range of 0 therefore still moves the random sequence on for whatever draws
    // next.
    TRandom single(42);
    for (int i = 0; i < 3 * 12; ++i)
        single.Random(1);
    EXPECT_EQ(random.Seed(), single.Seed());
}

TEST(ArtMaskSpray, TakesEveryValueFromTheMaskItself)
{
    Engine e;
    Rows before = Uniform(9, 6, 0);
    // The value names its place: 37 can come only from row 3, column 7. After the spray, a value
    // whose tens reach 6 or whose units reach 9 cannot have come from this mask.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 9; ++c)
            before[r][c] = 10 * r + c;
    e.Set(before);
    TRandom random(7);
    e.mask.Spray(3, random);
    int moved = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 9; ++c) {
            const int v = e.mask.ScanLine(r)[c];
            EXPECT_TRUE(v / 10 < 6 && v % 10 < 9) << v;
            moved += v != before[r][c];
        }
    EXPECT_GT(moved, 10);
}

TEST(ArtMaskMirror, FlipsAndRestores)
{
    struct Case {
        const char* name;
        Rows before, horz, vert;
    };
    const Case cases[] = {
        {"width 1 and height 1", {{5}}, {{5}}, {{5}}},
        {"width 3: outer two swap", {{1, 2, 3}}, {{3, 2, 1}}, {{1, 2, 3}}},
        {"height 3: outer rows swap", {{1}, {2}, {3}}, {{1}, {2}, {3}}, {{3}, {2}, {1}}},
        {"even 2 x 2", {{1, 2}, {3, 4}}, {{2, 1}, {4, 3}}, {{3, 4}, {1, 2}}},
    };
    for (const Case& c : cases) {
        Engine e;
        e.Set(c.before);
        e.mask.FlipHorz();
        EXPECT_EQ(MaskRows(e.mask), c.horz) << c.name;
        // The second flip is a check and also restores the mask, so the vertical flip starts from
        // the original rows.
        e.mask.FlipHorz();
        EXPECT_EQ(MaskRows(e.mask), c.before) << c.name << " twice";
        e.mask.FlipVert();
        EXPECT_EQ(MaskRows(e.mask), c.vert) << c.name;
        e.mask.FlipVert();
        EXPECT_EQ(MaskRows(e.mask), c.before) << c.name << " twice";
    }
}

TEST(ArtMaskFilters, EmptyMasksAreLeftAloneAndSprayDrawsNothing)
{
    for (TSize size : {TSize{0, 0}, TSize{0, 4}, TSize{4, 0}}) {
        Engine e;
        e.mask.RenderAt(u"", size, TPoint{0, 0});
        TRandom random(3);
        e.mask.Outline();
        e.mask.Blur(100);
        e.mask.Spray(10, random);
        e.mask.FlipHorz();
        e.mask.FlipVert();
        // With no pixels there is nothing to draw for, so the seed is still 3, even where one side
        // of the mask is 4.
        EXPECT_EQ(random.Seed(), 3u);
        EXPECT_EQ(e.mask.Width(), size.cx);
        EXPECT_EQ(e.mask.Height(), size.cy);
    }
}

namespace {
// A 37 x 23 mask with empty rows, ink at both edges and a band across.
void FillBlurSource(TArtMask& mask)
{
    constexpr int W = 37, H = 23;
    FillMask(mask, W, H);
    TRandom random(11);
    // Rows 0, 1 and 20 to 22 get no ink. The band is up to 9 columns wide and slides 2 columns a
    // row, from columns 0 to 2 in row 2 to columns 28 to 36 in row 19, so the ink's extent at the
    // blur's input varies.
    for (int r = 2; r < H - 3; ++r)
        for (int c = 0; c < W; ++c)
            if (c == 0 || c == W - 1 || std::abs(c - 2 * r + 6) < 5)
                mask.ScanLine(r)[c] = std::uint8_t(random.Random(256));
}
} // namespace

TEST(ArtMaskBlur, BlurredRowsAreTheBlurredMasksMadeFromAnyRow)
{
    // Each range starts its own running sums: the rows made must be those of
    // the mask blurred whole, in order, and none outside the range.
    Engine e;
    FillBlurSource(e.mask);
    const int H = e.mask.Height();
    // 70 taps reach past both sides of the 37 x 23 mask.
    for (int taps : {1, 2, 5, 8, 70}) {
        TArtMask expected(&e.font);
        expected.AssignBlurred(e.mask, 60, taps);
        const std::vector<InkSpan> ink = e.mask.Ink();
        // The whole mask, its first row, a middle part, its last two rows, and a range past both
        // ends, which must be cut to the mask.
        for (const auto& [first, end] : {std::pair{0, H}, {0, 1}, {5, 9}, {H - 2, H}, {-3, H + 4}}) {
            int next = std::max(first, 0);
            e.mask.ForBlurredRows(60, taps, ink, first, end, [&](int r, InkSpan span, const std::uint8_t* row) {
                // next moves on by one per call, so a skipped, repeated or misplaced row fails
                // here. A failed ASSERT leaves only this lambda; the count after the loop finds
                // rows absent at the end.
                ASSERT_EQ(r, next++) << taps << " taps";
                const InkSpan want = expected.Ink()[std::size_t(r)];
                ASSERT_EQ(std::pair(span.First, span.Last), std::pair(want.First, want.Last)) << "row " << r;
                if (!span.Empty()) {
                    EXPECT_EQ(std::vector<int>(row + span.First, row + span.Last + 1),
                              std::vector<int>(expected.ScanLine(r) + span.First, expected.ScanLine(r) + span.Last + 1))
                        << "row " << r << ", " << taps << " taps";
                }
            });
            EXPECT_EQ(next, std::min(end, H)) << first << ".." << end;
        }
    }
}

TEST(ArtMaskBlur, AssignBlurredGivesACopyBlurredInPlace)
{
    // A source with empty rows, ink at both edges and a band across, blurred
    // into masks that start empty, hold an older blur of the same shape (its
    // ink known) or are of another shape and full: each must end as a copy
    // of the source blurred in place, pixels and ink.
    const auto Spans = [](const TArtMask& mask) {
        std::vector<std::pair<int, int>> spans;
        for (const InkSpan& span : mask.Ink())
            spans.emplace_back(span.First, span.Last);
        return spans;
    };
    Engine e;
    FillBlurSource(e.mask);
    TArtMask older(&e.font);
    // Mirrored and blurred with other settings, so its pixels and its ink differ from the result
    // wanted, and anything left over would show.
    older.Assign(&e.mask);
    older.FlipHorz();
    older.BlurWithTaps(100, 3);
    TArtMask other(&e.font);
    FillMask(other, 50, 10);
    for (int r = 0; r < 10; ++r)
        std::fill(other.ScanLine(r), other.ScanLine(r) + 50, std::uint8_t(255));

    for (int taps : {1, 2, 5, 8, 70})
        for (int strength : {30, 100}) {
            TArtMask expected(&e.font);
            expected.Assign(&e.mask);
            expected.BlurWithTaps(std::uint8_t(strength), taps);
            struct Start {
                const char* name;
                const TArtMask* from; // null: a new mask
            };
            for (const Start start : {Start{"new", nullptr}, Start{"older blur", &older}, Start{"other shape", &other}}) {
                TArtMask blurred(&e.font);
                if (start.from)
                    blurred.Assign(start.from);
                blurred.AssignBlurred(e.mask, std::uint8_t(strength), taps);
                EXPECT_EQ(MaskRows(blurred), MaskRows(expected)) << start.name << ", " << taps << " taps, " << strength;
                // Compared apart from the pixels, because equal pixels do not prove that the
                // recorded ink was brought up to date.
                EXPECT_EQ(Spans(blurred), Spans(expected)) << start.name << ", " << taps << " taps";
            }
        }
}

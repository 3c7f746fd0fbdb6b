#include "engine/ArtFontBase.h"
#include "engine/ArtInk.h"
#include "engine/ArtParallel.h"
#include "platform/Random.h"
#include "support/MaskFixture.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>
#include <array>
#include <utility>
#include <numbers>

namespace {
struct Engine {
    TBitmap surface;
    TArtFont font{&surface.Canvas()};
    Engine()
    {
        MakeCanvasBitmap(surface, 8, 8, clWhite);
        surface.Canvas().Font().SetName(u"Liberation Sans");
        surface.Canvas().Font().SetHeight(-40);
    }
};
} // namespace

TEST(ArtMaskDownsample, WeightsOfOneBlock)
{
    struct Case {
        const char* name;
        std::array<std::uint8_t, 9> block; // rows top to bottom
        int expected;
    };
    const Case cases[] = {
        {"white block", {255, 255, 255, 255, 255, 255, 255, 255, 255}, 254},
        {"black block", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"only top-left white", {255, 0, 0, 0, 0, 0, 0, 0, 0}, 31},
        {"only top-right white (halved)", {0, 0, 255, 0, 0, 0, 0, 0, 0}, 15},
        {"only bottom-left white (halved)", {0, 0, 0, 0, 0, 0, 255, 0, 0}, 15},
        {"only centre white", {0, 0, 0, 0, 255, 0, 0, 0, 0}, 31},
    };
    for (const Case& c : cases) {
        std::uint8_t out = 99;
        DownsampleRow(&c.block[0], &c.block[3], &c.block[6], &out, 1);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// Long rows, mostly empty as a turned line's raster is: a lone covered byte
// at every place of every row, in and around the blocks that are skipped
// whole, and one row of many.
TEST(ArtMaskDownsample, LongRowsFollowTheWeights)
{
    const auto check = [](const std::vector<std::uint8_t> (&rows)[3], int width) {
        std::vector<std::uint8_t> out(std::size_t(width), 99);
        DownsampleRow(rows[0].data(), rows[1].data(), rows[2].data(), out.data(), width);
        for (int c = 0; c < width; ++c) {
            const auto t = [&](int row, int k) { return unsigned(rows[row][std::size_t(3 * c + k)]); };
            const unsigned sum = t(0, 0) + t(0, 1) + (t(0, 2) >> 1) + t(1, 0) + t(1, 1) + t(1, 2) + (t(2, 0) >> 1) +
                                 t(2, 1) + t(2, 2);
            ASSERT_EQ(out[std::size_t(c)], sum >> 3) << "pixel " << c;
        }
    };
    for (const int width : {1, 9, 31, 64}) {
        SCOPED_TRACE(width);
        std::vector<std::uint8_t> rows[3];
        for (int row = 0; row < 3; ++row)
            for (int at = 0; at < 3 * width; ++at) {
                for (auto& r : rows)
                    r.assign(std::size_t(3 * width), 0);
                rows[row][std::size_t(at)] = 255;
                check(rows, width);
            }
        for (int at = 0; at < 3 * width; ++at)
            rows[at % 3][std::size_t(at)] = std::uint8_t(255 - at);
        check(rows, width);
    }
}

TEST(ArtMask, RowSizeFollowsWidth)
{
    Engine e;
    const int expected[] = {0, 4, 4, 4, 4, 8};
    for (int width = 0; width <= 5; ++width) {
        e.font.Mask().RenderAt(u"", TSize{width, 2}, TPoint{0, 0});
        EXPECT_EQ(e.font.Mask().RowSize(), expected[width]) << "width " << width;
        EXPECT_EQ(e.font.Mask().BufferSize(), std::size_t(expected[width]) * 2) << "width " << width;
    }
    EXPECT_EQ(e.font.Mask().Bits() == nullptr, false);
    e.font.Mask().RenderAt(u"Lettrivex", TSize{0, 5}, TPoint{0, 0});
    EXPECT_EQ(e.font.Mask().Bits(), nullptr) << "a zero width leaves an empty buffer";
    e.font.Mask().RenderAt(u"Lettrivex", TSize{5, 0}, TPoint{0, 0});
    EXPECT_EQ(e.font.Mask().Bits(), nullptr) << "a zero height leaves an empty buffer";
}

TEST(ArtMask, ScanLineCountsRowsFromTheTopOfABottomUpBuffer)
{
    Engine e;
    TArtMask& mask = e.font.Mask();
    mask.RenderAt(u"", TSize{5, 3}, TPoint{0, 0});
    EXPECT_EQ(mask.ScanLine(-1), nullptr);
    EXPECT_EQ(mask.ScanLine(3), nullptr);
    EXPECT_EQ(mask.ScanLine(0), mask.Bits() + 2 * 8);
    EXPECT_EQ(mask.ScanLine(2), mask.Bits());
    EXPECT_EQ(mask.BufferLine(0, mask.Bits()), mask.ScanLine(0));
}

TEST(ArtMask, MeasureRoundsUpAndWidensItalic)
{
    struct Case {
        TSize measured;
        bool italic;
        std::size_t length;
        TSize expected;
    };
    const Case cases[] = {
        {{301, 50}, false, 9, {101, 17}},
        {{300, 51}, false, 9, {100, 17}},
        {{303, 51}, true, 5, {107, 17}}, // 101 / 5 * 0.3 = 6.06 -> 6
        {{303, 51}, true, 0, {101, 17}}, // empty italic text is not widened
        {{0, 0}, false, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const TSize got = ScaledMeasureToTarget(c.measured, 3, c.italic, c.length);
        EXPECT_EQ(got, c.expected) << c.measured.cx << " x " << c.measured.cy;
    }
}

TEST(ArtMask, RotateExtentOfABox)
{
    struct Case {
        TSize size;
        int escapement;
        TSize newSize;
        TPoint shift;
    };
    const Case cases[] = {
        {{100, 20}, 900, {20, 100}, {0, 100}},
        {{100, 20}, 1800, {100, 20}, {100, 20}},
        {{100, 20}, 300, {96, 68}, {0, 50}},
        // Corners on a half: the exact sum (not a double tie rounded to even)
        // decides, so the box is never smaller than the text.
        {{101, 21}, 900, {22, 102}, {0, 101}},
        {{101, 21}, 2700, {22, 102}, {22, 1}},
        {{7, 3}, 1800, {8, 4}, {7, 4}},
    };
    for (const Case& c : cases) {
        TSize newSize;
        TPoint shift;
        // The angle as the mask takes it: computed in extended precision, held as a double.
        const auto angle = static_cast<double>(c.escapement * std::numbers::pi_v<long double> / 1800.0L);
        RotateExtent(c.size, shift, newSize, angle);
        EXPECT_EQ(newSize, c.newSize) << c.size.cx << " x " << c.size.cy << " at " << c.escapement;
        EXPECT_EQ(shift, c.shift) << c.size.cx << " x " << c.size.cy << " at " << c.escapement;
    }
}

TEST(ArtMask, AssignGivesAnIndependentCopyAndRefusesOtherSources)
{
    Engine e;
    FillMask(e.font.Mask(), 3, 2, {{1, 2, 3}, {4, 5, 6}});
    TArtMask copy(nullptr);
    copy.Assign(&e.font.Mask());
    EXPECT_EQ(MaskRows(copy), MaskRows(e.font.Mask()));
    EXPECT_EQ(copy.ArtFont(), nullptr) << "the copy keeps its own owner";
    copy.ScanLine(0)[0] = 200;
    EXPECT_EQ(e.font.Mask().ScanLine(0)[0], 1);
    e.font.Mask().ScanLine(1)[2] = 100;
    EXPECT_EQ(copy.ScanLine(1)[2], 6);

    try {
        copy.Assign(nullptr);
        FAIL() << "assigning nothing must raise";
    } catch (const EConvertError& err) {
        EXPECT_STREQ(err.what(), "Cannot assign a nil to a TArtMask");
    }
    EXPECT_THROW(copy.Assign(&e.font.Blend()), EConvertError);
    EXPECT_EQ(copy.ScanLine(0)[0], 200) << "a refused Assign changes nothing";
}

TEST(ArtMask, WithoutCanvasNothingIsMeasuredOrRendered)
{
    Engine e;
    FillMask(e.font.Mask(), 3, 2, {{1, 2, 3}, {4, 5, 6}});
    e.font.SetCanvas(nullptr);
    e.font.Mask().Render(u"Lettrivex");
    EXPECT_EQ(MaskRows(e.font.Mask()), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(e.font.TextExtent(u"Lettrivex"), (TSize{0, 0}));
    EXPECT_EQ(e.font.TextWidth(u"Lettrivex"), 0);
}

TEST(ArtMask, RendersRealTextIntoAMaskOfItsExtent)
{
    Engine e;
    const TSize extent = e.font.TextExtent(u"Lettrivex");
    ASSERT_GT(extent.cx, 100);
    ASSERT_GT(extent.cy, 30);
    EXPECT_EQ(e.font.TextWidth(u"Lettrivex"), extent.cx);
    EXPECT_EQ(e.font.TextHeight(u"Lettrivex"), extent.cy);

    TArtMask& mask = e.font.Mask();
    mask.Render(u"Lettrivex");
    EXPECT_EQ(mask.Width(), extent.cx);
    EXPECT_EQ(mask.Height(), extent.cy);
    EXPECT_EQ(mask.ScratchBitmap(), nullptr) << "the scratch raster lives only during rasterisation";

    // The stem of the "L" is solid near the left edge; the word is inked across
    // its width; no byte exceeds what the weights allow.
    int maxCoverage = 0, covered = 0, coveredLeft = 0, coveredRight = 0;
    for (int r = 0; r < mask.Height(); ++r)
        for (int c = 0; c < mask.Width(); ++c) {
            const int v = mask.ScanLine(r)[c];
            maxCoverage = std::max(maxCoverage, v);
            if (v > 0) {
                ++covered;
                coveredLeft += c < mask.Width() / 4;
                coveredRight += c >= 3 * mask.Width() / 4;
            }
        }
    EXPECT_EQ(maxCoverage, 254);
    EXPECT_GT(coveredLeft, 50);
    EXPECT_GT(coveredRight, 50);
    EXPECT_LT(covered, mask.Width() * mask.Height() / 2);
    // Above the cap height nothing is inked in the first rows.
    for (int c = 0; c < mask.Width(); ++c)
        EXPECT_EQ(mask.ScanLine(0)[c], 0) << "column " << c;
}

// A rasterisation whose scratch raster cannot be made fails before the mask
// changes: its size still describes its buffer.
TEST(ArtMask, FailedRasterisationLeavesTheLastMask)
{
    Engine e;
    TArtMask& mask = e.font.Mask();
    mask.Render(u"Lettrivex");
    const std::vector<std::vector<int>> before = MaskRows(mask);
    const TSize size{mask.Width(), mask.Height()};
    // Three times 700 million pixels is wider than any raster can be.
    EXPECT_THROW(mask.RenderAt(u"Lettrivex", TSize{700'000'000, 1}, TPoint{0, 0}), EPlatformError);
    EXPECT_EQ((TSize{mask.Width(), mask.Height()}), size);
    EXPECT_EQ(mask.BufferSize(), std::size_t(mask.RowSize()) * std::size_t(mask.Height()));
    EXPECT_EQ(MaskRows(mask), before);
}

TEST(ArtMask, ItalicAndRotatedFontsChangeTheMeasure)
{
    Engine e;
    const TSize upright = e.font.TextExtent(u"Lettrivex");
    TFont& font = e.surface.Canvas().Font();
    font.SetStyle(fsItalic);
    const TSize italic = e.font.TextExtent(u"Lettrivex");
    EXPECT_GT(italic.cx, upright.cx);
    font.SetStyle(0);
    TLogFont log = font.LogFont();
    log.Escapement = 900;
    font.SetLogFont(log);
    const TSize turned = e.font.TextExtent(u"Lettrivex");
    EXPECT_NEAR(turned.cx, upright.cy, 1);
    EXPECT_NEAR(turned.cy, upright.cx, 1);
    // The turned text is rasterised inside its box.
    e.font.Mask().Render(u"Lettrivex");
    int covered = 0;
    for (int r = 0; r < e.font.Mask().Height(); ++r)
        for (int c = 0; c < e.font.Mask().Width(); ++c)
            covered += e.font.Mask().ScanLine(r)[c] > 0;
    EXPECT_GT(covered, 200);
}

// The mask is rasterised in bands of rows, each painted on its own raster;
// the edges of glyphs that cross a band's border must come out as one whole
// raster would make them: tall turned texts (paths and, at small sizes,
// glyph images), italic, at every thread count.
TEST(ArtMask, BandsMakeTheCoverageOfOneWholeRaster)
{
    struct Case {
        const char* name;
        const char16_t* words;
        int repeat;
        int height;
        int escapement;
        bool italic;
    };
    const Case cases[] = {
        {"turned 80, italic", u"Lettrivex ", 2, -60, 800, true},
        {"turned 33, italic", u"LETTRIVEX Lettrivex ", 1, -60, 330, true},
        {"small glyphs turned 85", u"Lettrivex ", 6, -6, 850, false},
        {"upright", u"Lettrivex", 1, -40, 0, false},
    };
    for (const Case& c : cases) {
        TString text;
        for (int i = 0; i < c.repeat; ++i)
            text += c.words;
        Engine e;
        TFont& font = e.surface.Canvas().Font();
        font.SetHeight(c.height);
        font.SetStyle(c.italic ? fsItalic : 0);
        TLogFont log = font.LogFont();
        log.Escapement = c.escapement;
        font.SetLogFont(log);
        TArtMask& mask = e.font.Mask();
        TSize size;
        TPoint shift;
        mask.MeasureText(text, size, shift);
        // Bands of at most 8 KB of raster: a few raster rows each.
        constexpr std::int64_t wholeBytes = 16 << 10;
        mask.SetWholeRasterBytes(wholeBytes);
        const int bandRows = RasterBandRows(size, 3, wholeBytes);
        ASSERT_GE((size.cy + bandRows - 1) / bandRows, 3) << c.name << ": the case crosses band borders";

        // One raster of the whole text, downsampled.
        TBitmap whole;
        whole.SetPixelFormat(pf8bit);
        whole.Canvas().Brush().Color = clBlack;
        whole.Canvas().Brush().Style = bsSolid;
        whole.SetSize(size.cx * 3, size.cy * 3);
        TLogFont scaled = log;
        scaled.Height *= 3;
        scaled.Width *= 3;
        scaled.CharExtra *= 3;
        whole.Canvas().Font().SetLogFont(scaled);
        whole.Canvas().Font().SetColor(clWhite);
        whole.Canvas().Brush().Style = bsClear;
        whole.Canvas().TextOut(shift.X * 3, shift.Y * 3, text);
        std::vector<std::vector<std::uint8_t>> expected(std::size_t(size.cy), std::vector<std::uint8_t>(size.cx));
        for (int r = 0; r < size.cy; ++r)
            DownsampleRow(whole.ScanLine(3 * r), whole.ScanLine(3 * r + 1), whole.ScanLine(3 * r + 2),
                          expected[std::size_t(r)].data(), size.cx);

        for (const int threads : {1, 2, 3}) {
            SetParallelThreads(threads);
            mask.FreeBitmap();
            mask.Render(u"-"); // so that the text is rasterised anew, not reused
            mask.Render(text);
            ASSERT_EQ((TSize{mask.Width(), mask.Height()}), size);
            int differing = 0;
            for (int r = 0; r < size.cy; ++r)
                differing += !std::equal(expected[std::size_t(r)].begin(), expected[std::size_t(r)].end(),
                                         mask.ScanLine(r));
            EXPECT_EQ(differing, 0) << c.name << ", threads " << threads << ": rows differing";
        }
        SetParallelThreads(0);
    }
}

// How a raster is cut: whole within the budget, beyond it into bands within
// half of it, never more bands than rows.
TEST(ArtMask, RasterBandsFollowTheBudget)
{
    constexpr std::int64_t budget = 16 << 20;
    struct Case {
        const char* name;
        TSize extent;
        int bands;
    };
    const Case cases[] = {
        {"small", {100, 40}, 1},
        {"just within the budget", {1000, 1860}, 1},
        {"over the budget", {3000, 800}, 3},
        {"never more bands than rows", {4000000, 6}, 6},
    };
    for (const Case& c : cases) {
        const int rows = RasterBandRows(c.extent, 3, budget);
        EXPECT_EQ((c.extent.cy + rows - 1) / rows, c.bands) << c.name;
    }
}

// A large text's mask is the same at every thread count: the threads share
// the bands the raster's size makes. (A cut that followed the threads gave
// a few edge pixels of 200 pt letters a step more or less coverage.)
TEST(ArtMask, LargeTextIsTheSameAtEveryThreadCount)
{
    const TString text = u"LETTRIVEX Lettrivex LETTRIVEX!";
    Engine e;
    e.surface.Canvas().Font().SetHeight(-267);
    TArtMask& mask = e.font.Mask();
    const auto rows = [&] {
        std::vector<std::uint8_t> bytes;
        for (int r = 0; r < mask.Height(); ++r)
            bytes.insert(bytes.end(), mask.ScanLine(r), mask.ScanLine(r) + mask.Width());
        return bytes;
    };
    // The ink each row's thread found with its pixels.
    const auto inkOfRows = [&] {
        std::vector<std::pair<int, int>> spans;
        for (int r = 0; r < mask.Height(); ++r) {
            const InkSpan span = RowInk(mask.ScanLine(r), mask.Width());
            spans.emplace_back(span.Empty() ? 0 : span.First, span.Empty() ? -1 : span.Last);
        }
        return spans;
    };
    std::vector<std::uint8_t> oneThread;
    for (const int threads : {1, 2, 3, 5, 7, 11, 15, 16}) {
        SetParallelThreads(threads);
        mask.Render(u"-"); // so that the text is rasterised anew, not reused
        mask.Render(text);
        std::vector<std::pair<int, int>> known;
        for (const InkSpan span : mask.Ink())
            known.emplace_back(span.Empty() ? 0 : span.First, span.Empty() ? -1 : span.Last);
        EXPECT_EQ(known, inkOfRows()) << threads << " threads";
        if (threads == 1)
            oneThread = rows();
        else
            EXPECT_EQ(rows(), oneThread) << threads << " threads";
    }
    // Nor does it depend on what was painted before, on band rasters grown
    // for a larger text.
    SetParallelThreads(1);
    e.surface.Canvas().Font().SetHeight(-400);
    mask.Render(text + text);
    e.surface.Canvas().Font().SetHeight(-267);
    mask.Render(text);
    EXPECT_EQ(rows(), oneThread) << "after a larger text";
    SetParallelThreads(0);
}

// The kept ink is that of the mask as it stands: rendered (new and kept
// rasters), written through a row, copied, filtered, flipped; every step
// against a fresh scan of the same pixels.
TEST(ArtMask, KeptInkFollowsEveryChange)
{
    TRandom random;
    Engine e;
    TArtMask& mask = e.font.Mask();
    const auto fresh = [](const TArtMask& m) {
        std::vector<InkSpan> spans(std::size_t(std::max(m.Height(), 0)));
        for (int r = 0; r < m.Height(); ++r)
            spans[std::size_t(r)] = RowInk(m.ScanLine(r), m.Width());
        return spans;
    };
    const auto same = [](const std::vector<InkSpan>& a, const std::vector<InkSpan>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](InkSpan x, InkSpan y) { return x.First == y.First && x.Last == y.Last; });
    };
    const TArtMask& view = mask;
    mask.RenderAt(u"Ink", TSize{90, 50}, TPoint{4, 2});
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "rendered";
    mask.ScanLine(45)[88] = 7;
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "written through a row";
    mask.RenderAt(u"Ink", TSize{90, 50}, TPoint{4, 2});
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "the kept raster again";
    EXPECT_EQ(view.ScanLine(45)[88], 0);
    TArtMask copy(&e.font);
    copy.Assign(&mask);
    EXPECT_TRUE(same(static_cast<const TArtMask&>(copy).Ink(), fresh(copy))) << "copied";
    mask.Blur(100);
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "blurred";
    mask.Outline();
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "outlined";
    mask.FlipHorz();
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "flipped";
    mask.Spray(3, random);
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "sprayed";
    mask.FlipVert();
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "flipped over";
    // The scaled filters and the blur's partial mix, each over the ink the
    // one before it reported.
    mask.OutlineWithStep(2);
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "outlined two pixels across";
    mask.BlurWithTaps(40, 8);
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "blurred partly over 8 taps";
    mask.ScanLine(3)[1] = 9;
    mask.FlipHorz();
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "written, then flipped";
    // The kept raster comes back whole over whatever the filters left, where
    // the ink is known and where it is not.
    const auto rows = [](const TArtMask& m) {
        std::vector<std::uint8_t> bytes;
        for (int r = 0; r < m.Height(); ++r)
            bytes.insert(bytes.end(), m.ScanLine(r), m.ScanLine(r) + m.Width());
        return bytes;
    };
    const std::vector<std::uint8_t> rendered = rows(copy);
    mask.RenderAt(u"Ink", TSize{90, 50}, TPoint{4, 2});
    EXPECT_EQ(rows(view), rendered) << "back over an unknown ink";
    mask.Blur(100);
    mask.Spray(6, random);
    view.Ink();
    mask.RenderAt(u"Ink", TSize{90, 50}, TPoint{4, 2});
    EXPECT_EQ(rows(view), rendered) << "back over a known ink";
    EXPECT_TRUE(same(view.Ink(), fresh(view))) << "back";
    // A copy of the same shape takes only the other's ink, clearing its own
    // wider ink first.
    mask.Blur(100);
    view.Ink();
    copy.Assign(&mask);
    mask.RenderAt(u"Ink", TSize{90, 50}, TPoint{4, 2});
    copy.Assign(&mask);
    EXPECT_EQ(rows(copy), rendered) << "copied over a wider copy";
    EXPECT_TRUE(same(static_cast<const TArtMask&>(copy).Ink(), fresh(copy))) << "copied over a wider copy";
}


#include "engine/ArtBlend.h"
#include "engine/ArtFontBase.h"
#include "support/MaskFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {
struct Scene {
    TBitmap surface;
    TArtFont font{&surface.Canvas()};
};
} // namespace

// One coverage byte blended over one destination pixel, every case of the weight rule.
TEST(ArtBlend, WeightTable)
{
    struct Case {
        int alpha, coverage;
        TColor source, destination;
        TBrushStyle brush;
        int expected; // every channel
    };
    const Case cases[] = {
        {100, 255, clWhite, clBlack, bsClear, 255}, // full replacement
        {100, 128, clWhite, clBlack, bsClear, 127},
        {100, 128, clBlack, clWhite, bsClear, 127}, // -127.5 rounds toward minus infinity
        {50, 255, clWhite, clBlack, bsClear, 126},  // S = 128, w = 127
        {99, 255, clWhite, clBlack, bsClear, 251},  // S = 253, w = 252: never full
        {100, 1, clWhite, clBlack, bsClear, 0},     // an increase of less than 1 is lost
        {100, 1, clBlack, clWhite, bsClear, 254},   // a decrease moves by -1
        {0, 255, clWhite, clBlack, bsClear, 0},     // alpha 0 keeps the destination
        {0, 255, clWhite, clBlack, bsSolid, 128},   // ... or paints the brush under a solid brush
        {100, 128, clWhite, clBlack, bsSolid, 191}, // the brush (128) is what the text blends over
        // A byte above 100 (typed, not yet clamped by the box) blends as 100.
        {150, 255, clWhite, clBlack, bsClear, 255},
        {150, 200, clWhite, clBlack, bsClear, 199},
        {150, 128, clWhite, clBlack, bsClear, 127},
        {150, 64, clWhite, clBlack, bsClear, 63},
        {255, 128, clBlack, clWhite, bsClear, 127},
    };
    for (const Case& c : cases) {
        Scene s;
        MakeCanvasBitmap(s.surface, 1, 1, c.destination);
        s.surface.Canvas().Brush().Color = RGB(128, 128, 128);
        s.surface.Canvas().Brush().Style = c.brush;
        TArtMask mask(&s.font);
        FillMask(mask, 1, 1, {{c.coverage}});
        s.font.Blend().BlendColor(0, 0, c.source, std::uint8_t(c.alpha), mask);
        const int e = c.expected;
        EXPECT_EQ(PixelAt(s.surface, 0, 0), (Bgr{e, e, e}))
            << "alpha " << c.alpha << " coverage " << c.coverage << (c.brush == bsSolid ? " solid" : " clear");
    }
}

// Every destination byte, source byte and weight through the row blend, for
// a colour and for a pattern, against the rule read plainly: rows long
// enough that the blend works many bytes at once, and odd lengths for the
// bytes after them.
TEST(ArtBlend, RowBlendFollowsTheRuleForEveryValue)
{
    for (const unsigned scale : {256u, 128u}) {
        for (int s = 0; s < 256; ++s) {
            std::vector<std::uint8_t> coverage(256 * 256), work(3 * coverage.size()), pattern(work.size());
            for (int i = 0; i < int(coverage.size()); ++i) {
                coverage[std::size_t(i)] = std::uint8_t(i >> 8);
                for (int k = 0; k < 3; ++k) {
                    work[3 * std::size_t(i) + std::size_t(k)] = std::uint8_t(i + k);
                    pattern[3 * std::size_t(i) + std::size_t(k)] = std::uint8_t(s + k);
                }
            }
            const std::uint8_t pixel[3] = {std::uint8_t(s), std::uint8_t(s + 1), std::uint8_t(s + 2)};
            std::vector<std::uint8_t> fromColour = work, fromPattern = work;
            BlendRow(fromColour.data(), coverage.data(), pixel, 0, int(coverage.size()) - s % 7, scale);
            BlendRow(fromPattern.data(), coverage.data(), pattern.data(), 3, int(coverage.size()) - s % 7, scale);
            for (int i = 0; i < int(coverage.size()); ++i)
                for (int k = 0; k < 3; ++k) {
                    const std::size_t at = 3 * std::size_t(i) + std::size_t(k);
                    const int d = work[at], src = pattern[at];
                    const int w = int((coverage[std::size_t(i)] * scale) >> 8);
                    const int expected = i >= int(coverage.size()) - s % 7 ? d
                                         : w == 255                      ? src
                                                                         : d + (((src - d) * w) >> 8);
                    ASSERT_EQ(fromColour[at], expected) << "colour: d " << d << " s " << src << " w " << w;
                    ASSERT_EQ(fromPattern[at], expected) << "pattern: d " << d << " s " << src << " w " << w;
                }
        }
    }
}

// Empty stretches keep what is there and full ones copy, but a single
// covered pixel anywhere in a block of 32 is blended: each place of one
// covered (or one uncovered) pixel in rows otherwise empty (or full).
TEST(ArtBlend, RowBlendBlendsTheOnePixelOfAnEmptyOrFullStretch)
{
    for (const unsigned scale : {256u, 200u})
        for (const std::uint8_t background : {std::uint8_t(0), std::uint8_t(255)})
            for (int at = 0; at < 100; ++at) {
                std::vector<std::uint8_t> coverage(100, background), work(300), pattern(300);
                coverage[std::size_t(at)] = 100;
                for (std::size_t i = 0; i < work.size(); ++i) {
                    work[i] = std::uint8_t(i * 7);
                    pattern[i] = std::uint8_t(i * 13 + 5);
                }
                std::vector<std::uint8_t> blended = work;
                BlendRow(blended.data(), coverage.data(), pattern.data(), 3, int(coverage.size()), scale);
                for (std::size_t i = 0; i < work.size(); ++i) {
                    const int d = work[i], src = pattern[i], w = int((coverage[i / 3] * scale) >> 8);
                    ASSERT_EQ(blended[i], w == 255 ? src : d + (((src - d) * w) >> 8))
                        << "covered " << at << " byte " << i << " scale " << scale;
                }
            }
}

TEST(ArtBlend, AlphaScale)
{
    const std::pair<int, unsigned> table[] = {{1, 2}, {10, 25}, {50, 128}, {70, 179}, {100, 256}, {101, 256}, {255, 256}};
    for (auto [alpha, scale] : table)
        EXPECT_EQ(AlphaScale(std::uint8_t(alpha)), scale) << alpha;
}

TEST(ArtBlend, ColourChannelsAndSystemColours)
{
    Scene s;
    MakeCanvasBitmap(s.surface, 2, 1, clBlack);
    s.surface.Canvas().Brush().Style = bsClear;
    TArtMask mask(&s.font);
    FillMask(mask, 2, 1, {{255, 0}});
    s.font.Blend().BlendColor(0, 0, RGB(10, 20, 30), 100, mask);
    EXPECT_EQ(PixelAt(s.surface, 0, 0), (Bgr{30, 20, 10}));
    EXPECT_EQ(PixelAt(s.surface, 1, 0), (Bgr{0, 0, 0}));

    s.font.Blend().BlendColor(0, 0, clBtnFace, 100, mask);
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(PixelAt(s.surface, 0, 0), (Bgr{GetBValue(face), GetGValue(face), GetRValue(face)}));
}

TEST(ArtBlend, PatternIsAlignedWithTheMaskAndMustMatchItsSize)
{
    Scene s;
    MakeCanvasBitmap(s.surface, 4, 3, clBlack);
    s.surface.Canvas().Brush().Style = bsClear;
    TArtMask mask(&s.font);
    FillMask(mask, 2, 2, {{255, 255}, {255, 0}});
    TBitmap& pattern = s.font.Blend().Pattern();
    pattern.SetSize(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = pattern.ScanLine(y) + 3 * x;
            p[0] = std::uint8_t(10 + x);
            p[1] = std::uint8_t(20 + y);
            p[2] = 30;
        }
    s.font.Blend().BlendPattern(1, 1, 100, mask);
    EXPECT_EQ(PixelAt(s.surface, 1, 1), (Bgr{10, 20, 30}));
    EXPECT_EQ(PixelAt(s.surface, 2, 1), (Bgr{11, 20, 30}));
    EXPECT_EQ(PixelAt(s.surface, 1, 2), (Bgr{10, 21, 30}));
    EXPECT_EQ(PixelAt(s.surface, 2, 2), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(s.surface, 0, 0), (Bgr{0, 0, 0}));

    // A pattern left over for another mask size is refused: nothing is drawn.
    MakeCanvasBitmap(s.surface, 4, 3, clBlack);
    s.surface.Canvas().Brush().Style = bsClear;
    FillMask(mask, 3, 2, {{255, 255, 255}, {255, 255, 255}});
    s.font.Blend().BlendPattern(0, 0, 100, mask);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(s.surface, x, y), (Bgr{0, 0, 0}));
}

TEST(ArtBlend, RectangleBeyondTheCanvasIsClipped)
{
    Scene s;
    MakeCanvasBitmap(s.surface, 2, 2, clBlack);
    s.surface.Canvas().Brush().Style = bsClear;
    TArtMask mask(&s.font);
    FillMask(mask, 3, 3, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}});
    s.font.Blend().BlendColor(-1, 1, clWhite, 100, mask);
    EXPECT_EQ(PixelAt(s.surface, 0, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(s.surface, 1, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(s.surface, 0, 1), (Bgr{255, 255, 255}));
    EXPECT_EQ(PixelAt(s.surface, 1, 1), (Bgr{255, 255, 255}));
}

TEST(ArtBlend, NothingIsDrawnWithoutOwnerCanvasOrMaskPixels)
{
    TArtBlend orphan(nullptr);
    TArtMask mask(nullptr);
    orphan.BlendColor(0, 0, clWhite, 100, mask); // must simply return

    Scene s;
    MakeCanvasBitmap(s.surface, 2, 2, clBlack);
    TArtMask empty(&s.font);
    FillMask(empty, 0, 0);
    s.surface.Canvas().Brush().Style = bsSolid;
    s.font.Blend().BlendColor(0, 0, clWhite, 100, empty);
    EXPECT_EQ(PixelAt(s.surface, 0, 0), (Bgr{0, 0, 0}));
}

TEST(ArtBlend, AssignCopiesThePatternOnly)
{
    Scene a, b;
    a.font.Blend().Pattern().SetSize(3, 2);
    b.font.Blend().Assign(&a.font.Blend());
    EXPECT_EQ(b.font.Blend().Pattern().Width(), 3);
    EXPECT_EQ(b.font.Blend().ArtFont(), &b.font);
    EXPECT_THROW(b.font.Blend().Assign(&a.font.Mask()), EConvertError);
}

// A layer blended before one that hides it (drawn later at full weight)
// skips the hidden pixels; once the hiding layer is drawn the canvas must be
// byte for byte what blending everything gives. Hiding masks with full runs
// of every length (those of 32 and more are skipped), placed over, beside
// and partly off both the first mask and the canvas, on either surface kind.
TEST(ArtBlend, SkippingWhatALaterLayerHidesChangesNoPixel)
{
    struct Case {
        TPoint under, over;
        TPixelFormat format;
        TBrushStyle brush;
    };
    const Case cases[] = {
        {{5, 4}, {0, 0}, pf24bit, bsClear},      {{5, 4}, {30, 10}, pf24bit, bsSolid},
        {{-10, -5}, {-23, 3}, pf24bit, bsClear}, {{50, 20}, {41, -10}, pf24bit, bsClear},
        {{5, 4}, {9, 7}, pf8bit, bsClear},      {{-7, 2}, {-3, -4}, pf8bit, bsSolid},
    };
    std::mt19937 random(18);
    const auto randomMask = [&](TArtMask& mask, int width, int height) {
        FillMask(mask, width, height);
        for (int r = 0; r < height; ++r) {
            std::uint8_t* row = mask.ScanLine(r);
            for (int c = 0; c < width; ++c)
                row[c] = std::uint8_t(random() % 256);
            // Full runs from a few pixels to most of the row.
            for (int run = 0; run < 3; ++run) {
                const int length = int(random() % (width / 2 + 1));
                const int from = int(random() % (width - length + 1));
                std::memset(row + from, 255, std::size_t(length));
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "under at " << c.under.X << "," << c.under.Y << ", over at " << c.over.X
                                        << "," << c.over.Y << (c.format == pf8bit ? ", 8-bit, through a work copy" : ", 24-bit, in place"));
        Scene skipping, plain;
        TArtMask under(&skipping.font), over(&skipping.font);
        randomMask(under, 100, 30);
        randomMask(over, 90, 28);
        for (Scene* s : {&skipping, &plain}) {
            s->surface.SetPixelFormat(c.format);
            s->surface.SetSize(120, 40);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 120 * (c.format == pf8bit ? 1 : 3); ++x)
                    s->surface.ScanLine(y)[x] = std::uint8_t(x * 7 + y * 13);
            s->surface.Canvas().Brush().Color = RGB(1, 2, 3);
            s->surface.Canvas().Brush().Style = c.brush;
        }
        const THidingLayer hiding{&over, c.over.X, c.over.Y};
        skipping.font.Blend().BlendColor(c.under.X, c.under.Y, RGB(200, 100, 50), 70, under, &hiding);
        plain.font.Blend().BlendColor(c.under.X, c.under.Y, RGB(200, 100, 50), 70, under);
        for (Scene* s : {&skipping, &plain}) {
            s->surface.Canvas().Brush().Style = bsClear;
            s->font.Blend().BlendColor(c.over.X, c.over.Y, RGB(9, 250, 120), 100, over);
        }
        const int rowBytes = 120 * (c.format == pf8bit ? 1 : 3);
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(std::memcmp(skipping.surface.ScanLine(y), plain.surface.ScanLine(y), std::size_t(rowBytes)), 0)
                << "row " << y;
    }
}

// A layer whose rows are made as they are blended gives the pixels of the
// same layer blended from a mask: placed inside, partly off each side of the
// canvas, with a solid or clear brush, and beneath a hiding layer; onto an
// 8-bit canvas, which is not blended in place, it draws nothing.
TEST(ArtBlend, LayerBlendedRowByRowIsTheLayerBlendedFromItsMask)
{
    struct Case {
        TPoint at;
        TBrushStyle brush;
        bool hidden;
    };
    const Case cases[] = {
        {{5, 4}, bsClear, false},   {{5, 4}, bsSolid, false}, {{-30, -6}, bsClear, true},
        {{60, 25}, bsSolid, true}, {{-200, 0}, bsClear, false},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.X << "," << c.at.Y);
        Scene fromRows, fromMask;
        TArtMask layer(&fromMask.font), over(&fromMask.font);
        FillMask(layer, 80, 30);
        FillMask(over, 40, 20);
        for (int r = 2; r < 27; ++r)
            for (int col = r; col < r + 40; ++col)
                layer.ScanLine(r)[col] = std::uint8_t(random() % 256);
        for (int r = 0; r < 20; ++r)
            std::memset(over.ScanLine(r), 255, 40);
        for (Scene* s : {&fromRows, &fromMask}) {
            s->surface.SetPixelFormat(pf24bit);
            s->surface.SetSize(100, 40);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 300; ++x)
                    s->surface.ScanLine(y)[x] = std::uint8_t(x * 5 + y * 11);
            s->surface.Canvas().Brush().Color = RGB(1, 2, 3);
            s->surface.Canvas().Brush().Style = c.brush;
        }
        const THidingLayer hiding{&over, 10, 8};
        const THidingLayer* hides = c.hidden ? &hiding : nullptr;
        fromMask.font.Blend().BlendColor(c.at.X, c.at.Y, RGB(200, 100, 50), 70, layer, hides);
        const std::vector<InkSpan> ink = layer.Ink();
        const auto rows = [&](int first, int end, const TArtBlend::TCoverageRowUse& use) {
            for (int r = first; r < end; ++r)
                use(r, ink[std::size_t(r)], layer.ScanLine(r));
        };
        ASSERT_TRUE(fromRows.font.Blend().BlendsInPlace());
        fromRows.font.Blend().BlendColorRows(c.at.X, c.at.Y, RGB(200, 100, 50), 70, 80, 30, rows, hides);
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(std::memcmp(fromRows.surface.ScanLine(y), fromMask.surface.ScanLine(y), 300), 0) << "row " << y;
    }
    Scene grey;
    grey.surface.SetPixelFormat(pf8bit);
    grey.surface.SetSize(10, 10);
    EXPECT_FALSE(grey.font.Blend().BlendsInPlace());
}

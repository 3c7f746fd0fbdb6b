// Rendering only the visible part of a text must not change a visible pixel
// of a deterministic drawing: a drawing clipped by a small canvas equals the
// same region of the drawing on a canvas that holds the whole text. Spray and
// noise draw for every mask pixel, so with them a text whose scratch raster
// fits the budget is rendered whole, whatever the canvas shows.
#include "engine/ArtFontEx.h"
#include "platform/Random.h"
#include "support/MaskFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {
struct Drawing {
    TBitmap surface;
    TArtFontEx engine{&surface.Canvas()};

    Drawing(int width, int height, const std::function<void(TArtEffect&)>& setUp,
            std::int64_t budget = TArtFontEx::DefaultWholeRasterBudget)
    {
        engine.SetWholeRasterBudget(budget);
        MakeCanvasBitmap(surface, width, height, RGB(240, 230, 220));
        TFont& font = surface.Canvas().Font();
        font.SetName(u"Liberation Sans");
        font.SetHeight(-48);
        font.SetColor(RGB(20, 40, 160));
        surface.Canvas().Brush().Style = bsClear;
        setUp(engine.Effect());
    }
};

// A picture whose every pixel differs from its neighbours; with alpha, some
// pixels are half and some wholly transparent.
QImage Varied(int width, int height, bool alpha)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int a = !alpha ? 255 : (x + y) % 5 == 0 ? 0 : (x + y) % 5 == 1 ? 128 : 255;
            picture.setPixel(x, y, qRgba(x * 37 % 256, y * 53 % 256, (x * 11 + y * 7) % 256, a));
        }
    return picture;
}

void UseTexture(TArtEffect& e, const QImage& picture, TTextureMode mode)
{
    e.Texture().SetEnabled(true);
    e.Texture().Picture().SetGraphic(std::make_unique<TImageGraphic>(picture, false));
    e.Texture().SetMode(mode);
}

void EveryExactEffect(TArtEffect& e)
{
    e.Shadow().SetEnabled(true);
    e.Shadow().SetOffsetX(-4);
    e.Shadow().SetOffsetY(3);
    e.Shadow().SetBlur(80);
    e.Gradual().SetEnabled(true);
    e.Gradual().SetStyle(gsCenterToLR);
    e.Gradual().SetStartColor(RGB(255, 0, 0));
    e.Gradual().SetEndColor(RGB(0, 0, 255));
    e.SetOutline(true);
    e.SetBlur(30);
    e.SetAlpha(90);
}

// Compares the small drawing with the region of the big one it shows.
void ExpectSameRegion(const TBitmap& big, const TBitmap& small, int left, int top)
{
    int differing = 0;
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x)
            differing += !(PixelAt(small, x, y) == PixelAt(big, left + x, top + y));
    EXPECT_EQ(differing, 0);
}
} // namespace

TEST(ArtFontExWindow, WindowCoversWhatCanBeSeenPlusTheMargin)
{
    struct Case {
        const char* name;
        TSize full;
        TPoint textAt;
        std::optional<TPoint> shadowAt;
        TSize canvas;
        int margin;
        TRect expected;
    };
    const Case cases[] = {
        {"fits", {100, 20}, {5, 5}, std::nullopt, {200, 50}, 3, {0, 0, 100, 20}},
        {"clipped on both sides", {1000, 20}, {-400, 0}, std::nullopt, {100, 50}, 3, {397, 0, 503, 20}},
        {"shadow widens it", {1000, 20}, {-400, 0}, TPoint{-390, 2}, {100, 50}, 0, {390, 0, 500, 20}},
        {"off the canvas", {100, 20}, {500, 0}, std::nullopt, {100, 50}, 3, {0, 0, 0, 0}},
        {"empty canvas", {100, 20}, {0, 0}, std::nullopt, {0, 0}, 3, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibleMaskWindow(c.full, c.textAt, c.shadowAt, c.canvas, c.margin), c.expected) << c.name;
}

TEST(ArtFontExWindow, ClippedDrawingEqualsTheWholeDrawing)
{
    const TString text = u"Lettrivex LETTRIVEX Lettrivex";
    const TSize full = Drawing(10, 10, [](TArtEffect&) {}).engine.TextExtent(text);
    struct Case {
        const char* name;
        std::function<void(TArtEffect&)> setUp;
    };
    const Case cases[] = {
        {"plain", [](TArtEffect&) {}},
        {"every exact effect", EveryExactEffect},
        {"mirrored both ways", [](TArtEffect& e) {
             EveryExactEffect(e);
             e.SetHorzMirror(true);
             e.SetVertMirror(true);
         }},
        {"rotated", [](TArtEffect& e) {
             EveryExactEffect(e);
             e.Gradual().SetStyle(gsTopToBottom);
             e.SetAngle(15);
         }},
        // Centred so that the whole width and height less the picture's are
        // odd: the origin truncates in the whole text's coordinates.
        {"centred texture", [&](TArtEffect& e) {
             UseTexture(e, Varied(full.cx - 101, full.cy - 11, false), tmCenter);
         }},
        {"stretched texture with alpha", [&](TArtEffect& e) {
             EveryExactEffect(e);
             UseTexture(e, Varied(37, 23, true), tmStretched);
         }},
        {"stretched icon", [&](TArtEffect& e) {
             e.Texture().SetEnabled(true);
             e.Texture().Picture().SetGraphic(std::make_unique<TImageGraphic>(Varied(9, 7, true), true));
             e.Texture().SetMode(tmStretched);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing whole(1000, 400, c.setUp);
        whole.engine.TextOut(10, 10, text);
        const int wholeWidth = whole.engine.Mask().Width();
        ASSERT_LT(wholeWidth, 980);

        // A small canvas that shows a region in the middle of the text, with
        // no budget for the whole mask.
        Drawing part(120, 40, c.setUp, 0);
        part.engine.TextOut(10 - 300, 10 - 30, text);
        EXPECT_LT(part.engine.Mask().Width(), wholeWidth / 2) << "only the visible part is rasterised";
        ExpectSameRegion(whole.surface, part.surface, 300, 30);

        // A canvas that holds the whole text renders the whole mask.
        Drawing fits(1000, 400, c.setUp);
        fits.engine.TextOut(10, 10, text);
        EXPECT_EQ(fits.engine.Mask().Width(), wholeWidth);
        ExpectSameRegion(whole.surface, fits.surface, 0, 0);
    }
}

TEST(ArtFontExWindow, TiledTextureStaysAnchoredToTheWholeText)
{
    QImage tile(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            tile.setPixelColor(x, y, QColor(x * 30, y * 50, 100));
    const auto setUp = [&](TArtEffect& e) {
        e.Texture().SetEnabled(true);
        e.Texture().Picture().SetGraphic(std::make_unique<TImageGraphic>(tile, false));
        e.Texture().SetMode(tmTiled);
    };
    Drawing whole(1000, 200, setUp);
    whole.engine.TextOut(0, 0, u"Lettrivex Lettrivex");
    Drawing part(90, 30, setUp, 0);
    part.engine.TextOut(-203, -11, u"Lettrivex Lettrivex");
    ExpectSameRegion(whole.surface, part.surface, 203, 11);
}

// Within the budget a drawing with spray or noise renders the whole mask also
// on a canvas that shows a small part of it, so it gives the same pixels as on
// a canvas that holds the whole text.
TEST(ArtFontExWindow, WithinTheBudgetAClippedTextWithRandomDrawsIsRenderedWhole)
{
    const auto setUp = [](TArtEffect& e) {
        e.SetSpray(4);
        e.SetNoise(120);
        e.Shadow().SetEnabled(true);
    };
    const TString text = u"Lettrivex Lettrivex";
    Drawing whole(1000, 200, setUp);
    whole.engine.Random().SetSeed(2024u);
    whole.engine.TextOut(0, 0, text);
    const int fullWidth = whole.engine.Mask().Width();

    Drawing part(90, 30, setUp);
    part.engine.Random().SetSeed(2024u);
    part.engine.TextOut(-203, -11, text);
    EXPECT_EQ(part.engine.Mask().Width(), fullWidth);
    ExpectSameRegion(whole.surface, part.surface, 203, 11);

    // Without random draws the window is enough: the same pixels at less cost.
    Drawing plain(90, 30, [](TArtEffect& e) { e.Shadow().SetEnabled(true); });
    plain.engine.TextOut(-203, -11, text);
    EXPECT_LT(plain.engine.Mask().Width(), fullWidth / 2);
}

TEST(ArtFontExWindow, BudgetCountsTheScratchRasterRows)
{
    // 100 x 20 at three times: rows of 300 bytes, 60 rows; 101 wide: 303 -> 304.
    EXPECT_EQ(WholeRasterBytes(TSize{100, 20}, 3), 18000);
    EXPECT_EQ(WholeRasterBytes(TSize{101, 20}, 3), 304 * 60);
    EXPECT_EQ(WholeRasterBytes(TSize{0, 20}, 3), 0);
    EXPECT_EQ(WholeRasterBytes(TSize{1'000'000, 1'000'000}, 3), std::int64_t(3'000'000) * 3'000'000);
}

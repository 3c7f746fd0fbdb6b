// Rendering only the visible part of a text must not change a visible pixel:
// a drawing clipped by a small canvas equals the same region of the drawing on
// a canvas that holds the whole text.
#include "artfont/ArtFontEx.h"
#include "support/MaskFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {
// One canvas with an engine drawing on it. The surface must stay declared before the engine, which
// is built with a pointer to the surface's canvas. Size and effects are the only things that vary
// between drawings, so differing pixels come from the clipping.
struct Drawing {
    TBitmap surface;
    TArtFontEx engine{&surface.Canvas()};

    Drawing(int width, int height, const std::function<void(TArtEffect&)>& setUp)
    {
        MakeCanvasBitmap(surface, width, height, RGB(240, 230, 220));
        TFont& font = surface.Canvas().Font();
        font.SetName(u"Liberation Sans");
        font.SetHeight(-48);
        font.SetColor(RGB(20, 40, 160));
        surface.Canvas().Brush().Style = bsClear;
        setUp(engine.Effect());
    }
};

// Turns on shadow, gradient, outline, blur and alpha together. The shadow's offset is negative
// across and positive down, so shadow and text do not cover the same pixels.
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
    // Counts the mismatches and checks once, so a bad drawing gives one failure with a total
    // instead of one for each pixel. The region must lie inside the big drawing: 120 by 40 at
    // (300, 30) reads columns 300 to 419 and rows 30 to 69.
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
        // In the mask's own pixels, as left, top, right, bottom, counted from the text's top left
        // corner.
        TRect expected;
    };
    // With the text at -400 on a canvas 100 wide, mask columns 400 to 500 show, and a margin of 3
    // makes that 397 to 503; the rows stay within the mask's 20. A shadow at -390 shows columns
    // 390 to 490, so the union with the text's is 390 to 500. Where nothing shows, the margin adds
    // nothing and the window is empty.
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
    };
    const TString text = u"Lettrivex LETTRIVEX Lettrivex";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing whole(1000, 400, c.setUp);
        whole.engine.TextOut(10, 10, text);
        const TSize full = whole.engine.Mask().Width() > 0 ? TSize{whole.engine.Mask().Width(), whole.engine.Mask().Height()} : TSize{};
        // The reference must not be clipped itself: from x = 10, a mask under 980 wide ends before
        // 990 on the canvas of 1000.
        ASSERT_LT(full.cx, 980);

        // A small canvas that shows a region in the middle of the text.
        Drawing part(120, 40, c.setUp);
        // Moving the text by (-300, -30) puts pixel (300, 30) of the whole drawing at (0, 0) of
        // this one, the same offset ExpectSameRegion() gets below.
        part.engine.TextOut(10 - 300, 10 - 30, text);
        EXPECT_LT(part.engine.Mask().Width(), full.cx / 2) << "only the visible part is rasterised";
        ExpectSameRegion(whole.surface, part.surface, 300, 30);

        // A canvas that holds the whole text renders the whole mask.
        Drawing fits(1000, 400, c.setUp);
        fits.engine.TextOut(10, 10, text);
        // Guards the other side: a window that cut off part of a fully visible text would make
        // this mask narrower.
        EXPECT_EQ(fits.engine.Mask().Width(), full.cx);
        ExpectSameRegion(whole.surface, fits.surface, 0, 0);
    }
}

TEST(ArtFontExWindow, TiledTextureStaysAnchoredToTheWholeText)
{
    QImage tile(7, 5, QImage::Format_RGB32);
    // Each of the 35 pixels gets its own colour, so a tile shifted by even one pixel changes what
    // is drawn.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            tile.setPixelColor(x, y, QColor(x * 30, y * 50, 100));
    const auto setUp = [&](TArtEffect& e) {
        e.Texture().SetEnabled(true);
        // The set-up runs once for each drawing, and each run makes a new graphic from the same
        // tile.
        e.Texture().Picture().SetGraphic(std::make_unique<TImageGraphic>(tile, false));
        e.Texture().SetMode(tmTiled);
    };
    Drawing whole(1000, 200, setUp);
    whole.engine.TextOut(0, 0, u"Lettrivex Lettrivex");
    Drawing part(90, 30, setUp);
    // The shift of 11 rows is two tiles of 5 and one row more, so a pattern that started afresh at
    // the canvas's top edge would be one row out and fail the comparison.
    part.engine.TextOut(-203, -11, u"Lettrivex Lettrivex");
    ExpectSameRegion(whole.surface, part.surface, 203, 11);
}

#include "engine/ArtPlacement.h"
#include "engine/ArtStretch.h"
#include "support/RenderFixture.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace {
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;
const Bgr RedPx{0, 0, 255};
const Bgr BluePx{255, 0, 0};
const Bgr BlackPx{0, 0, 0};

// A blue graphic whose top-left pixel alone is red, so every tile shows where it starts.
std::unique_ptr<TImageGraphic> CornerMarked(int width, int height)
{
    QImage image = SolidImage(width, height, Blue);
    image.setPixel(0, 0, Red);
    return MakeGraphic(image);
}

std::vector<TPoint> PixelsOf(const TBitmap& bitmap, Bgr colour)
{
    std::vector<TPoint> found;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap, x, y) == colour)
                found.push_back(TPoint{x, y});
    return found;
}

// Bounding box of every pixel that is not `background`, and how many there are.
struct Covered {
    TRect box{1 << 30, 1 << 30, -1, -1};
    int count = 0;
};
Covered CoveredArea(const TBitmap& bitmap, Bgr background)
{
    Covered c;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (!(PixelAt(bitmap, x, y) == background)) {
                c.box = Rect(std::min(c.box.Left, x), std::min(c.box.Top, y), std::max(c.box.Right, x + 1),
                             std::max(c.box.Bottom, y + 1));
                ++c.count;
            }
    return c;
}
} // namespace

// Tiles start at Left + gw * j and Top + gh * i; the last row and column
// overhang the rectangle and are cut only by the canvas (130 x 130 here).
TEST(ArtPlacement, TileDrawPutsTilesAtMultiplesOfTheGraphicSize)
{
    struct Case {
        const char* name;
        TRect rect;
        int gw, gh;
        std::vector<int> xs, ys; // tile origins
        TRect covered;           // the tiles' union, cut by the canvas
    };
    const Case cases[] = {
        {"100 x 100, 30 x 30", Rect(0, 0, 100, 100), 30, 30, {0, 30, 60, 90}, {0, 30, 60, 90}, Rect(0, 0, 120, 120)},
        {"90 x 90: last tiles start on the far edge", Rect(0, 0, 90, 90), 30, 30, {0, 30, 60, 90}, {0, 30, 60, 90},
         Rect(0, 0, 120, 120)},
        {"graphic larger than the rectangle", Rect(0, 0, 20, 20), 30, 30, {0}, {0}, Rect(0, 0, 30, 30)},
        {"offset rectangle", Rect(10, 5, 70, 65), 30, 30, {10, 40, 70}, {5, 35, 65}, Rect(10, 5, 100, 95)},
        {"overhang cut by the canvas", Rect(0, 0, 100, 100), 40, 25, {0, 40, 80}, {0, 25, 50, 75, 100},
         Rect(0, 0, 120, 125)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap canvas;
        MakeCanvasBitmap(canvas, 130, 130, clBlack);
        const auto graphic = CornerMarked(c.gw, c.gh);
        TileDraw(canvas.Canvas(), c.rect, graphic.get());

        std::vector<TPoint> origins;
        for (int y : c.ys)
            for (int x : c.xs)
                origins.push_back(TPoint{x, y});
        EXPECT_EQ(PixelsOf(canvas, RedPx), origins);
        const Covered covered = CoveredArea(canvas, BlackPx);
        EXPECT_EQ(covered.box, c.covered);
        EXPECT_EQ(covered.count, c.covered.Width() * c.covered.Height()) << "holes between tiles";
    }
}

// Tiling in one fill must give exactly the pixels of one natural-size draw per tile,
// also where the graphic is partly transparent.
TEST(ArtPlacement, TileDrawMatchesOneDrawPerTile)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, qRgba(40 * x, 50 * y, 200, (x * 37 + y * 53) % 256));
    const auto graphic = MakeGraphic(image);
    const TRect rect = Rect(3, 2, 40, 30);

    TBitmap tiled, drawn;
    MakeCanvasBitmap(tiled, 60, 50, RGB(90, 160, 30));
    MakeCanvasBitmap(drawn, 60, 50, RGB(90, 160, 30));
    TileDraw(tiled.Canvas(), rect, graphic.get());
    for (int y : {2, 7, 12, 17, 22, 27})
        for (int x : {3, 10, 17, 24, 31, 38})
            drawn.Canvas().Draw(x, y, graphic.get());
    EXPECT_TRUE(tiled.Image() == drawn.Image());
}

TEST(ArtPlacement, TileDrawWithoutAGraphicDrawsNothing)
{
    TBitmap canvas;
    MakeCanvasBitmap(canvas, 10, 10, clBlack);
    TileDraw(canvas.Canvas(), Rect(0, 0, 10, 10), nullptr);
    const auto empty = MakeGraphic(QImage());
    TileDraw(canvas.Canvas(), Rect(0, 0, 10, 10), empty.get());
    EXPECT_EQ(CoveredArea(canvas, BlackPx).count, 0);
}

// (L + R - gw) / 2 truncates toward zero: a graphic wider than the rectangle
// overhangs one pixel more on the right than on the left.
TEST(ArtPlacement, CentredOriginTruncatesTowardZero)
{
    struct Case {
        TRect rect;
        int gw, gh;
        TPoint expected;
    };
    const Case cases[] = {
        {Rect(0, 0, 100, 100), 121, 121, {-10, -10}}, // -10.5 -> -10, not -11
        {Rect(0, 0, 100, 100), 51, 51, {24, 24}},
        {Rect(10, 20, 110, 70), 121, 51, {0, 19}}, // -0.5 -> 0
        {Rect(0, 0, 100, 100), 100, 100, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenteredOrigin(c.rect, c.gw, c.gh), c.expected) << c.rect << " " << c.gw << " x " << c.gh;
}

TEST(ArtPlacement, CentredGraphicWiderThanTheRectangleOverhangsTenLeftElevenRight)
{
    // Graphic column 10 is red: with the origin at -10 it lands on canvas column 0.
    QImage image = SolidImage(121, 4, Blue);
    for (int y = 0; y < 4; ++y)
        image.setPixel(10, y, Red);
    const auto graphic = MakeGraphic(image);
    TBitmap canvas;
    MakeCanvasBitmap(canvas, 100, 4, clBlack);
    PlaceGraphic(canvas.Canvas(), Rect(0, 0, 100, 4), graphic.get(), tmCenter, clBlack);
    EXPECT_EQ(PixelAt(canvas, 0, 0), RedPx);
    EXPECT_EQ(PixelAt(canvas, 1, 0), BluePx);
    EXPECT_EQ(PixelAt(canvas, 99, 3), BluePx);
}

// An icon is composed over the given colour at its own size before stretching,
// so its transparent half shows that colour; another graphic's transparency
// shows the canvas beneath.
TEST(ArtPlacement, StretchedIconShowsTheGivenColourWhereTransparent)
{
    QImage image = SolidImage(4, 4, 0x00000000);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixel(x, y, Red);
    const TColor behind = RGB(0, 200, 0);
    struct Case {
        bool isIcon;
        Bgr transparentPart;
    };
    const Case cases[] = {{true, {0, 200, 0}}, {false, BlackPx}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isIcon ? "icon" : "picture");
        const auto graphic = MakeGraphic(image, c.isIcon);
        TBitmap canvas;
        MakeCanvasBitmap(canvas, 50, 50, clBlack);
        StretchDrawGraphic(canvas.Canvas(), Rect(5, 5, 45, 45), graphic.get(), behind);
        EXPECT_EQ(PixelAt(canvas, 7, 25), RedPx);
        EXPECT_EQ(PixelAt(canvas, 42, 25), c.transparentPart);
        EXPECT_EQ(PixelAt(canvas, 2, 2), BlackPx) << "outside the rectangle";
        EXPECT_EQ(PixelAt(canvas, 47, 47), BlackPx) << "outside the rectangle";
    }
}

// The rectangle is filled with the brush colour in every mode, also a mode
// outside 0..3, which places nothing; the brush style comes back as it was.
TEST(ArtPlacement, DrawBackgroundFillsThenPlacesByMode)
{
    struct Case {
        int mode;
        Bgr topLeft, middle, bottomRight; // (0, 0), (20, 20), (39, 39)
        Bgr outside;                      // (42, 42), beyond the rectangle
    };
    const Bgr Fill{0, 0, 90};
    const Bgr White{255, 255, 255};
    const Case cases[] = {
        {bmTiled, RedPx, RedPx, RedPx, RedPx}, // the last tiles overhang
        {bmStretched, RedPx, RedPx, RedPx, White},
        {bmCenter, Fill, RedPx, Fill, White}, // at (15, 15)
        {bmNormal, RedPx, Fill, Fill, White},
        {4, Fill, Fill, Fill, White},
        {255, Fill, Fill, Fill, White},
    };
    const auto graphic = MakeGraphic(SolidImage(10, 10, Red));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TBitmap canvas;
        MakeCanvasBitmap(canvas, 45, 45, clWhite);
        canvas.Canvas().Brush().Color = RGB(90, 0, 0);
        canvas.Canvas().Brush().Style = bsClear;
        DrawBackground(canvas.Canvas(), Rect(0, 0, 40, 40), graphic.get(), c.mode);
        EXPECT_EQ(PixelAt(canvas, 0, 0), c.topLeft);
        EXPECT_EQ(PixelAt(canvas, 20, 20), c.middle);
        EXPECT_EQ(PixelAt(canvas, 39, 39), c.bottomRight);
        EXPECT_EQ(PixelAt(canvas, 42, 42), c.outside);
        EXPECT_EQ(canvas.Canvas().Brush().Style, bsClear);
    }
}

TEST(ArtPlacement, StretchedIconBackgroundShowsTheBrushColour)
{
    QImage image = SolidImage(4, 4, 0x00000000);
    image.setPixel(0, 0, Red);
    const auto icon = MakeGraphic(image, true);
    TBitmap canvas;
    MakeCanvasBitmap(canvas, 40, 40, clWhite);
    canvas.Canvas().Brush().Color = RGB(0, 0, 90);
    DrawBackground(canvas.Canvas(), Rect(0, 0, 40, 40), icon.get(), bmStretched);
    EXPECT_EQ(PixelAt(canvas, 1, 1), RedPx);
    EXPECT_EQ(PixelAt(canvas, 30, 30), (Bgr{90, 0, 0}));
}

// The texture's own stretch samples each pixel from its place in the whole
// area: the centre of whole column x reads the picture at (x + 1/2) * pw / W - 1/2.
TEST(ArtStretch, TapsFollowThePixelCentresAndStopAtTheEdges)
{
    struct Case {
        std::int64_t position, whole;
        int picture;
        TStretchTap expected;
    };
    const Case cases[] = {
        {0, 4, 4, {0, 1, 0}},     // natural size: each pixel reads itself
        {3, 4, 4, {3, 3, 0}},     // the far edge's second tap is clamped
        {0, 8, 4, {0, 0, 192}},   // twice as large: -1/4 floors to -1 + 3/4, both taps clamped to 0
        {1, 8, 4, {0, 1, 64}},    // 1/4
        {7, 8, 4, {3, 3, 64}},    // 3 + 1/4, past the last pixel
        {1, 4, 8, {2, 3, 128}},   // half as large: 2 + 1/2
        {5, 10, 3, {1, 2, 38}},   // 5.5 * 3 / 10 - 1/2 = 1.15: 1 + 38/256, floored
    };
    for (const Case& c : cases) {
        const TStretchTap tap = StretchTap(c.position, c.whole, c.picture);
        EXPECT_EQ(tap.First, c.expected.First) << c.position << " of " << c.whole;
        EXPECT_EQ(tap.Second, c.expected.Second) << c.position << " of " << c.whole;
        EXPECT_EQ(tap.Weight, c.expected.Weight) << c.position << " of " << c.whole;
    }
}

TEST(ArtStretch, NaturalSizeCopiesThePictureAndTransparencyShowsWhatIsBeneath)
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(10, 20, 30, 255));
    picture.setPixel(1, 0, qRgba(200, 100, 50, 255));
    picture.setPixel(2, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(0, 1, qRgba(1, 2, 3, 255));
    picture.setPixel(1, 1, qRgba(4, 5, 6, 255));
    picture.setPixel(2, 1, qRgba(7, 8, 9, 255));
    TBitmap target;
    MakeCanvasBitmap(target, 3, 2, RGB(90, 90, 90));
    StretchPictureSlice(target.View24(), TSize{3, 2}, TPoint{0, 0}, picture);
    EXPECT_EQ(PixelAt(target, 0, 0), (Bgr{30, 20, 10}));
    EXPECT_EQ(PixelAt(target, 1, 0), (Bgr{50, 100, 200}));
    EXPECT_EQ(PixelAt(target, 2, 0), (Bgr{90, 90, 90})) << "a transparent pixel leaves the target";
    EXPECT_EQ(PixelAt(target, 2, 1), (Bgr{9, 8, 7}));
}

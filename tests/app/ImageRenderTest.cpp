// The image by its own settings: the scratch copy of the design carries every
// setting (scale 1 equals the label's own render), the closeness of a k-times
// image averaged down to the 1x image, "Fit to text" cutting nothing at any
// angle or shadow side, pictures enlarged with the design, and sizes refused
// before drawing.
#include "app/ImageRender.h"
#include "engine/ArtLabel.h"
#include "platform/QtBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

using ::testing::HasSubstr;

namespace {

// Renders small label designs off screen and checks the pixels against a reference: the label's
// own render, the same design at another scale, or a colour worked out by hand for one point. A
// test makes its own Design, changes it through references into the label, fills a TImageSettings
// and gets a QImage back from Render. MeanDifferenceAfterAveraging makes images of different
// scales comparable. The tests of refused sizes and of the alpha channel call the drawing
// functions directly instead.
struct Design {
    TArtLabel label;
    Design(const char* text = "Lettrivex", int points = 28)
    {
        label.SetCaption(FromQString(QString::fromUtf8(text)));
        label.Font().SetName(u"Liberation Sans");
        label.Font().SetSize(points);
        label.Font().SetColor(TColor(0x2040C0));
        label.SetColor(TColor(0xF0F0F0));
        label.resize(300, 90);
    }
    // Shadow, gradient, outline and blur: the design the closeness is measured on.
    void FullDesign()
    {
        TArtEffect& e = label.ArtFont().Effect();
        e.Shadow().SetEnabled(true);
        e.Shadow().SetOffsetX(3);
        e.Shadow().SetOffsetY(2);
        e.Shadow().SetBlur(80);
        e.Shadow().SetAlpha(70);
        e.Shadow().SetColor(TColor(0x303030));
        e.Gradual().SetEnabled(true);
        e.Gradual().SetStartColor(TColor(0x00C0FF));
        e.Gradual().SetEndColor(TColor(0x800000));
        e.SetOutline(true);
        e.SetBlur(60);
    }
};

// The width and height are those before scaling: Fixed(300, 90, 2) asks for an image of 600 x 180.
// Settings not named here keep their defaults.
TImageSettings Fixed(int w, int h, int scale)
{
    TImageSettings s;
    s.Mode = TImageSizeMode::Fixed;
    s.Width = w;
    s.Height = h;
    s.Scale = scale;
    return s;
}

QImage Render(TArtLabel& label, const TImageSettings& s)
{
    TBitmap picture;
    RenderArtImage(label, s, QSize(label.Width(), label.Height()), clBtnFace, picture);
    return BitmapToImage(picture);
}

// Mean absolute difference per channel between `small` and `large` averaged
// down by k in k x k blocks.
double MeanDifferenceAfterAveraging(const QImage& small, const QImage& large, int k)
{
    double total = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) {
                    // `large` must be at least k times as wide and high as `small`, or this reads
                    // outside it. With k = 3, pixel (299, 89) takes columns 897 to 899 and rows
                    // 267 to 269.
                    const QRgb p = large.pixel(k * x + dx, k * y + dy);
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
                }
            const QRgb q = small.pixel(x, y);
            // A double, so the averages keep their fraction: with k = 2, reds of 10, 10, 11 and 11
            // sum to 42 and average 10.5, which is 0.5 away from a 10 in `small`.
            const double n = double(k) * k;
            total += std::abs(sum[0] / n - qRed(q)) + std::abs(sum[1] / n - qGreen(q)) + std::abs(sum[2] / n - qBlue(q));
        }
    return total / (3.0 * small.width() * small.height());
}

QImage SolidPicture(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ImageRender, AtScaleOneTheCopyOfTheDesignIsTheLabelsOwnRender)
{
    Design d;
    d.FullDesign();
    // Not a new shadow's own alpha: the copy must carry the design's.
    d.label.ArtFont().Effect().Shadow().SetAlpha(35);
    TArtFontEffect& params = d.label.Effect();
    TPicture background;
    background.SetGraphic(std::make_unique<TImageGraphic>(SolidPicture(7, 5, qRgb(200, 10, 10)), false));
    params.SetBackGround(&background);
    params.SetBackGroundMode(bmTiled);
    params.SetAlignment(taCenter);
    params.SetLayout(tlCenter);
    d.label.SetBorder(4);
    // The label's own size, a smaller and a larger one: the text is centred, so a copy that kept
    // to 300 x 90 would put it elsewhere.
    for (const QSize size : {QSize(300, 90), QSize(120, 40), QSize(500, 200)}) {
        TBitmap own;
        d.label.RenderImage(own, size.width(), size.height(), clBtnFace);
        EXPECT_EQ(Render(d.label, Fixed(size.width(), size.height(), 1)), BitmapToImage(own))
            << size.width() << " x " << size.height();
    }
    // Preview size at scale 1 is the label's own render, whatever the preview size.
    TBitmap own, plain;
    d.label.RenderImage(own, 260, 70, clBtnFace);
    RenderArtImage(d.label, TImageSettings{}, QSize(260, 70), clBtnFace, plain);
    EXPECT_EQ(BitmapToImage(plain), BitmapToImage(own));
}

TEST(ImageRender, ScaledImageAveragedDownIsCloseToTheUnscaledOne)
{
    Design d;
    d.FullDesign();
    const QImage one = Render(d.label, Fixed(300, 90, 1));
    for (const int k : {2, 3, 4}) {
        const QImage large = Render(d.label, Fixed(300, 90, k));
        // Stops the test on a wrong size, since the averaging below would read past the edge of a
        // smaller image.
        ASSERT_EQ(large.size(), QSize(300 * k, 90 * k));
        const double difference = MeanDifferenceAfterAveraging(one, large, k);
        std::cout << "scale " << k << ": mean absolute difference " << difference << " levels per channel\n";
        // The mean runs over the background too, so a small strong difference weighs little: 540
        // of the 27000 pixels off by 100 levels in every channel come to exactly 2.0.
        EXPECT_LE(difference, 2.0) << "scale " << k;
    }
}

TEST(ImageRender, EachScaledEffectKeepsItsLook)
{
    // Each effect on its own, so a wrong rule for one of them shows by name.
    struct Case {
        const char* name;
        void (*set)(TArtEffect&);
    };
    const Case cases[] = {
        {"plain", [](TArtEffect&) {}},
        {"outline", [](TArtEffect& e) { e.SetOutline(true); }},
        {"blur", [](TArtEffect& e) { e.SetBlur(100); }},
        {"shadow far", [](TArtEffect& e) {
             e.Shadow().SetEnabled(true);
             e.Shadow().SetOffsetX(-15);
             e.Shadow().SetOffsetY(12);
             e.Shadow().SetBlur(100);
             e.Shadow().SetAlpha(100);
         }},
        {"gradient rotated", [](TArtEffect& e) {
             e.Gradual().SetEnabled(true);
             e.SetAngle(20);
         }},
    };
    for (const Case& c : cases) {
        Design d;
        c.set(d.label.ArtFont().Effect());
        const QImage one = Render(d.label, Fixed(300, 90, 1));
        const QImage twice = Render(d.label, Fixed(300, 90, 2));
        EXPECT_LE(MeanDifferenceAfterAveraging(one, twice, 2), 2.0) << c.name;
    }
}

TEST(ImageRender, FitToTextCutsNothingAtAnyAngleOrShadowSide)
{
    const int margin = 6;
    for (const int angle : {0, 20, 45, 90, -30, 180}) {
        // Offsets of both signs on each axis, so the shadow falls on different sides of the text;
        // (0, 0) turns it off below.
        for (const QPoint offset : {QPoint(5, 5), QPoint(-5, -5), QPoint(-7, 3), QPoint(0, 0)}) {
            Design d("Grand Opening", 30);
            TArtEffect& e = d.label.ArtFont().Effect();
            e.SetAngle(angle);
            e.Shadow().SetEnabled(offset != QPoint(0, 0));
            e.Shadow().SetOffsetX(offset.x());
            e.Shadow().SetOffsetY(offset.y());
            e.Shadow().SetAlpha(100);
            e.Shadow().SetColor(clBlack);
            // Aligned to the right and bottom: Fit must ignore where the label puts its text.
            d.label.Effect().SetAlignment(taRightJustify);
            d.label.Effect().SetLayout(tlBottom);
            TImageSettings fit;
            fit.Mode = TImageSizeMode::Fit;
            fit.Margin = margin;
            const QImage image = Render(d.label, fit);
            ASSERT_EQ(image.size(), ArtImageSize(d.label, fit, QSize(300, 90)));

            // Measures the text apart from the image just made. The canvas gets the label's font,
            // and ArtFont gets the canvas, before TextExtent is asked.
            TBitmap measure;
            measure.SetPixelFormat(pf24bit);
            measure.Canvas().Font().Assign(&d.label.Font());
            d.label.ArtFont().SetCanvas(&measure.Canvas());
            const TSize extent = d.label.ArtFont().TextExtent(d.label.Caption());
            EXPECT_EQ(image.size(), QSize(extent.cx + 2 * margin, extent.cy + 2 * margin)) << angle;
            // The corner lies in the margin, so it shows the background as long as the margin
            // holds no ink.
            const QRgb background = image.pixel(0, 0);
            int inked = 0, inMargin = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) == background)
                        continue;
                    ++inked;
                    const bool border = x < margin || y < margin || x >= image.width() - margin ||
                                        y >= image.height() - margin;
                    inMargin += border;
                }
            // Without this, an image with no text at all would pass the margin check.
            EXPECT_GT(inked, 100) << "angle " << angle;
            EXPECT_EQ(inMargin, 0) << "angle " << angle << ", shadow " << offset.x() << "," << offset.y();
        }
    }
}

TEST(ImageRender, FitToTextWithScaleScalesTheMarginToo)
{
    Design d;
    TImageSettings fit;
    fit.Mode = TImageSizeMode::Fit;
    fit.Margin = 16;
    const QSize one = ArtImageSize(d.label, fit, QSize(300, 90));
    fit.Scale = 2;
    const QSize two = ArtImageSize(d.label, fit, QSize(300, 90));
    // The text at twice the size measures about twice; the margins are exactly 64 in all.
    EXPECT_NEAR(two.width() - 64, 2 * (one.width() - 32), 4);
    // The margins take 32 pixels at scale 1 and 64 at scale 2. An image 66 high holds 34 of text,
    // so at scale 2 it must be 64 + 68 = 132 high, give or take 4.
    EXPECT_NEAR(two.height() - 64, 2 * (one.height() - 32), 4);
}

TEST(ImageRender, PicturesPlacedAtNaturalSizeGrowWithTheDesign)
{
    struct Case {
        TBackGroundMode mode;
        QPoint redAt, backgroundAt; // in the 2x image of 100 x 60
    };
    // The 10 x 10 picture must become 20 x 20. At the top-left it covers 0 to 19, so (19, 19) is
    // its last pixel and (21, 5) is beyond it. Centred in 200 x 120 it covers 90 to 109 across and
    // 50 to 69 down, so (75, 60) is outside. Tiled, row 41 is row 1 of the third tile, in the red
    // half, and row 59 is its row 19, in the green half. Stretched, it reaches (199, 119), and
    // (-1, -1) means there is no background point to check.
    const Case cases[] = {
        {bmNormal, QPoint(19, 19), QPoint(21, 5)},
        {bmCenter, QPoint(100, 60), QPoint(75, 60)},
        {bmTiled, QPoint(41, 41), QPoint(41, 59)}, // 10 x 10 tiles of red over green, 20 x 20 at 2x
        {bmStretched, QPoint(199, 119), QPoint(-1, -1)},
    };
    for (const Case& c : cases) {
        Design d("");
        d.label.SetCaption(u"");
        QImage picture = SolidPicture(10, 10, qRgb(255, 0, 0));
        if (c.mode == bmTiled)
            for (int y = 5; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    picture.setPixel(x, y, qRgb(0, 255, 0));
        TPicture holder;
        holder.SetGraphic(std::make_unique<TImageGraphic>(picture, false));
        d.label.Effect().SetBackGround(&holder);
        d.label.Effect().SetBackGroundMode(c.mode);
        const QImage image = Render(d.label, Fixed(100, 60, 2));
        ASSERT_EQ(image.size(), QSize(200, 120));
        // Compared exactly, so an enlargement that blended the picture's edge into the background
        // would fail at (19, 19).
        EXPECT_EQ(image.pixel(c.redAt), qRgb(255, 0, 0)) << int(c.mode);
        if (c.backgroundAt.x() >= 0) {
            EXPECT_NE(image.pixel(c.backgroundAt), qRgb(255, 0, 0)) << int(c.mode);
        }
    }
}

TEST(ImageRender, SizesBeyondTheLimitAreRefusedBeforeDrawing)
{
    Design d;
    TBitmap picture;
    try {
        RenderArtImage(d.label, Fixed(5000, 3000, 4), QSize(300, 90), clBtnFace, picture);
        // Reached only if nothing was thrown; an exception of another type passes the handler by
        // and fails the test too.
        FAIL() << "a 20000 x 12000 image was made";
    } catch (const EImageTooLarge& error) {
        EXPECT_EQ(error.Size(), QSize(20000, 12000));
        EXPECT_THAT(error.what(), HasSubstr("20000 x 12000"));
    }
    // The bitmap is still empty: the refusal comes before it is given a size.
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_NO_THROW(RenderArtImage(d.label, Fixed(4096, 10, 4), QSize(300, 90), clBtnFace, picture));
    EXPECT_EQ(picture.Width(), 16384);
}

TEST(ImageRender, AlphaImageHasTheSizeAndNoBackground)
{
    Design d;
    const QImage image = RenderArtImageWithAlpha(d.label, Fixed(150, 45, 2), QSize(300, 90));
    ASSERT_EQ(image.size(), QSize(300, 90));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) >= 250; // full coverage is 254
    // An image left wholly transparent would pass the corner check, so a number of solid letter
    // pixels is required as well.
    EXPECT_GT(opaque, 200);
}

// The image draws its spray and noise from the label's own generator, so the
// window's sequence of draws goes on through an export as through a rebuild.
TEST(ImageRender, TheImageDrawsFromTheLabelsGenerator)
{
    Design d;
    d.label.ArtFont().Effect().SetNoise(80);
    d.label.ArtFont().Effect().SetSpray(3);
    // A reference to the generator the label draws with, so Seed() below reads the state that the
    // render left behind.
    TRandom& random = d.label.ArtFont().Random();
    random.SetSeed(7u);
    const QImage first = Render(d.label, Fixed(300, 90, 2));
    const std::uint32_t after = random.Seed();
    EXPECT_NE(after, 7u);
    random.SetSeed(7u);
    EXPECT_EQ(Render(d.label, Fixed(300, 90, 2)), first);
    EXPECT_EQ(random.Seed(), after);
    // No SetSeed comes before this render: it starts where the last one stopped and so gets other
    // noise.
    EXPECT_NE(Render(d.label, Fixed(300, 90, 2)), first) << "the next image goes on with the sequence";
}

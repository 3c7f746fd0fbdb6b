// The reflection by its rule's numbers on a small surface, and through the
// render call: fit to text makes room for all of it.
#include "engine/ArtReflection.h"
#include "engine/Render.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {
QImage Surface(int w, int h, int grey)
{
    QImage image(w, h, QImage::Format_BGR888);
    image.fill(QColor(grey, grey, grey));
    return image;
}

void SetPixel(QImage& image, int x, int y, int grey)
{
    std::uint8_t* p = image.scanLine(y) + 3 * x;
    p[0] = p[1] = p[2] = std::uint8_t(grey);
}
int Grey(const QImage& image, int x, int y) { return image.constScanLine(y)[3 * x]; }
} // namespace

// A box of rows 0..3 on a grey surface; the drawing changes rows 1 and 2 (its
// foot is row 2), so the reflection starts right under row 2, after the gap.
TEST(ArtReflection, MirrorsTheDrawingsFootFadingOut)
{
    QImage surface = Surface(3, 12, 100);
    const TArtReflection reflection{true, 1, 50, 100}; // 2 rows of a 4-row box
    TReflectionRows rows(surface, Rect(0, 0, 3, 4), reflection);
    SetPixel(surface, 0, 1, 200);
    SetPixel(surface, 0, 2, 0);
    SetPixel(surface, 1, 2, 50);
    rows.Reflect();
    // Row 4 (2 + 1 + gap) mirrors row 2 at weight 256, row 5 mirrors row 1 at 128.
    EXPECT_EQ(Grey(surface, 0, 3), 100); // the gap
    EXPECT_EQ(Grey(surface, 0, 4), 0);   // 100 + (0 - 100) * 256 >> 8
    EXPECT_EQ(Grey(surface, 1, 4), 50);
    EXPECT_EQ(Grey(surface, 0, 5), 150); // 100 + (200 - 100) * 128 >> 8
    EXPECT_EQ(Grey(surface, 1, 5), 100);
    EXPECT_EQ(Grey(surface, 0, 6), 100); // nothing beyond the reflection's rows
    EXPECT_EQ(ReflectionRows(4, 50), 2);
    EXPECT_EQ(ReflectionRows(5, 50), 3); // (250 + 50) / 100
    EXPECT_EQ(ReflectionExtent(reflection, 4), 3);
    EXPECT_EQ(ReflectionExtent(TArtReflection{}, 4), 0);
}

TEST(ArtReflection, DrawingOffTheSurfaceOrNothingDrawnReflectsNothing)
{
    QImage surface = Surface(4, 6, 80);
    const QImage before = surface;
    TReflectionRows nothing(surface, Rect(0, 0, 4, 3), TArtReflection{true, 0, 100, 100});
    nothing.Reflect();
    EXPECT_TRUE(surface == before);
    TReflectionRows off(surface, Rect(10, 10, 14, 13), TArtReflection{true, 0, 100, 100});
    off.Reflect();
    EXPECT_TRUE(surface == before);
}

// Fit to text: the image grows by the reflection, its last rows are still
// the background, and the reflection shows under the text.
TEST(ArtReflection, FitToTextHoldsTheReflection)
{
    TDesign design;
    design.Text = QStringLiteral("Hq");
    design.Font = QStringLiteral("Liberation Sans");
    design.Size = 40;
    design.SizeMode = TDesignSizeMode::Fit;
    design.ImageMargin = 0;
    TImageRenderOptions options;
    options.ClientSize = QSize(400, 200);
    const QSize flat = RenderSize(design, options);
    design.Reflection = true;
    design.ReflectionHeight = 100;
    design.ReflectionOpacity = 100;
    const QImage image = Render(design, options);
    EXPECT_EQ(image.width(), flat.width());
    EXPECT_EQ(image.height(), 2 * flat.height());
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int darkBelow = 0;
    for (int y = flat.height(); y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            darkBelow += qGray(rgb.pixel(x, y)) < 128;
    EXPECT_GT(darkBelow, 50);
    for (int x = 0; x < rgb.width(); ++x)
        EXPECT_EQ(rgb.pixel(x, rgb.height() - 1), qRgb(255, 255, 255)) << x;
}

// Shaping with OpenType features: the standard ligatures on and off change
// the glyphs of "office"; characters the face lacks are left to the
// toolkit's fallback at their pen positions; a design turning ligatures off
// draws other pixels than one that leaves them on, which draws as ever; a
// variable font's axes are listed and taken.
#include "engine/Design.h"
#include "engine/Render.h"
#include "platform/FontFiles.h"
#include "platform/ShapedText.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// DejaVu Serif (fonts-dejavu-core, installed by the setup script) has
// ligatures for "ffi" and "fi".
TLogFont Serif(TFontFeatures features = {})
{
    TLogFont log;
    log.FaceName = u"DejaVu Serif";
    log.Height = -48;
    log.Features = features;
    return log;
}
} // namespace

TEST(ShapedText, LigaturesOnAndOffChangeTheGlyphsOfOffice)
{
    TFontFeatures off;
    off.Ligatures = false;
    const TShapedLine joined = ShapeLine(Serif(), QStringLiteral("office"));
    const TShapedLine apart = ShapeLine(Serif(off), QStringLiteral("office"));
    ASSERT_TRUE(joined.Valid);
    ASSERT_TRUE(apart.Valid);
    EXPECT_EQ(apart.Glyphs.size(), 6u);
    EXPECT_LT(joined.Glyphs.size(), apart.Glyphs.size());
    EXPECT_TRUE(joined.Fallbacks.empty());
}

TEST(ShapedText, CharactersTheFaceLacksFallBackAtTheirPenPositions)
{
    TFontFeatures off;
    off.Ligatures = false;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\x89");
    const TShapedLine line = ShapeLine(Serif(off), QStringLiteral("fit ") + emoji + QStringLiteral(" fin"));
    ASSERT_TRUE(line.Valid);
    ASSERT_EQ(line.Fallbacks.size(), 1u);
    EXPECT_EQ(line.Fallbacks[0].Text, emoji);
    const TShapedLine before = ShapeLine(Serif(off), QStringLiteral("fit "));
    EXPECT_DOUBLE_EQ(line.Fallbacks[0].X, before.Advance);
    EXPECT_EQ(line.Glyphs.size(), 8u); // "fit " and " fin"
    EXPECT_GT(line.Advance, line.Glyphs.back().Position.x());
}

TEST(ShapedText, ADesignDrawsItsFeaturesAndOneWithoutThemAsEver)
{
    TDesign design;
    design.Text = QStringLiteral("office");
    design.Font = QStringLiteral("DejaVu Serif");
    design.Size = 40;
    TImageRenderOptions options;
    options.ClientSize = QSize(300, 80);
    const QImage asEver = Render(design, options);
    design.Ligatures = false;
    const QImage apart = Render(design, options);
    EXPECT_NE(apart, asEver);
    design.Ligatures = true;
    EXPECT_EQ(Render(design, options), asEver);
}

// A variable font (tests/data/fonts, made by the script beside it): its
// weight and width axes are listed, and the weight and width asked for
// change the bar it draws.
TEST(ShapedText, AVariableFontsAxesAreListedAndTaken)
{
    const QString file = qEnvironmentVariable("LETTRIVEX_TEST_DATA") + "/fonts/LettrivexTestVariable.ttf";
    const TFontFileFamily font = FontFileFamily(file);
    ASSERT_EQ(font.Problem, QString());
    TLogFont log;
    log.FaceName = font.Family.toStdU16String();
    log.Height = -100;

    const std::vector<TFontAxis> axes = FontAxes(log);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].Tag, "wght");
    EXPECT_EQ(axes[0].Min, 100);
    EXPECT_EQ(axes[0].Default, 400);
    EXPECT_EQ(axes[0].Max, 900);
    EXPECT_EQ(axes[1].Tag, "wdth");

    // The bar's advance: 400 units at the default, 300 more at the heaviest
    // weight, 100 fewer at the narrowest width (100 pixels an em).
    const auto advance = [&](int weight, int width) {
        TLogFont asked = log;
        asked.Features.Weight = weight;
        asked.Features.Width = width;
        return ShapeLine(asked, QStringLiteral("I")).Advance;
    };
    EXPECT_NEAR(advance(0, 0), 40, 0.5);
    EXPECT_NEAR(advance(900, 0), 70, 0.5);
    EXPECT_NEAR(advance(0, 50), 30, 0.5);
    EXPECT_NEAR(advance(2000, 0), 70, 0.5); // held to the axis

    // Drawn: the heavy bar covers more.
    const auto ink = [&](int weight) {
        QImage image(200, 140, QImage::Format_Grayscale8);
        image.fill(0);
        TLogFont asked = log;
        asked.Features.Weight = weight;
        QPainter painter(&image);
        painter.setPen(Qt::white);
        PaintShapedLine(painter, asked, ShapeLine(asked, QStringLiteral("I")), QPointF(10, 110));
        painter.end();
        long sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += image.constScanLine(y)[x];
        return sum;
    };
    EXPECT_GT(ink(900), ink(100) * 3);
}

// Letters drawn closer than their advances: the text is as wide as its
// furthest letter reaches, so the last one is not cut.
TEST(ShapedText, NegativeSpacingMeasuresToTheFurthestLetter)
{
    TFontFeatures off;
    off.Ligatures = false;
    TLogFont log = Serif(off);
    log.CharExtra = -20;
    const TShapedLine line = ShapeLine(log, QStringLiteral("office"));
    ASSERT_TRUE(line.Valid);
    EXPECT_GT(line.Furthest, line.Advance);
    EXPECT_GE(MeasureTextExtent(log, u"office").cx, int(std::ceil(line.Furthest)));
}

// Large text painted in clusters of glyphs has drawText's pixels, byte for
// byte, on a grey raster and on a coloured 24-bit one, for texts whose glyphs
// touch (kerning, italics, tight spacing, accents) or stand apart, turned to
// any angle and cut by the image's edges, in one font or several; texts it
// does not take are left to
// drawText untouched.
#include "platform/GlyphClusters.h"

#include "platform/Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
struct Case {
    const char* name;
    const char16_t* text;
    const char* family;
    int pixels;
    bool bold = false;
    bool italic = false;
    int spacing = 0;
    double angle = 0; // degrees, as the painter turns
    // Where the text starts in the image; the image may cut it.
    QPoint at{10, 10};
    QSize image{0, 0}; // 0: large enough for the whole text
};

const Case Cases[] = {
    {"upright", u"LETTRIVEX Lettrivex!", "Liberation Sans", 200},
    {"kerning pairs touch", u"AVATAR To Wa Ty", "Liberation Sans", 180},
    {"bold italic leans over its neighbours", u"Lettrivex ffi", "Liberation Serif", 160, true, true},
    {"tight spacing overlaps the letters", u"MWMWMW", "DejaVu Sans", 140, false, false, -30},
    {"wide spacing", u"spaced out", "DejaVu Sans", 130, false, false, 40},
    {"accents over their letters", u"Ça dépasse: àé ñ ö", "DejaVu Sans", 150},
    {"turned 30 degrees", u"LETTRIVEX Lettrivex", "Liberation Sans", 200, false, false, 0, -30, {40, 600}},
    {"turned 45 degrees, italic", u"Lettrivex", "Liberation Sans", 300, false, true, 0, -45, {100, 700}},
    {"turned a little", u"Lettrivex", "DejaVu Sans", 160, false, false, 0, -1.5, {10, 60}},
    {"upside down", u"Lettrivex", "Liberation Sans", 150, false, false, 0, 180, {900, 250}},
    {"a band cut from the middle", u"LETTRIVEX Lettrivex!", "Liberation Sans", 200, false, false, 0, 0,
     {-120, -90}, {1500, 70}},
    {"turned and cut by every edge", u"LETTRIVEX Lettrivex", "Liberation Sans", 220, false, false, 0, -30,
     {-200, 300}, {700, 300}},
    {"off the image", u"Lettrivex", "Liberation Sans", 150, false, false, 0, 0, {-3000, 10}, {300, 200}},
    // CJK from Droid Sans Fallback, Devanagari from Lohit: runs in three
    // fonts, touching and apart, one font's glyphs on both sides of another's.
    {"several fonts", u"Lettrivex 中文字 नमस्ते ok", "Liberation Sans", 150},
    {"several fonts, turned", u"Ab中文A", "Liberation Sans", 160, false, false, 0, -30, {40, 300}},
    // As the mask paints a 200-point line, at three times the size: groups
    // of clusters are filled at once when the toolkit's pool has threads.
    {"three times as large", u"LETTRIVEX Lettrivex!", "Liberation Sans", 800},
    {"three times as large, turned", u"LETTRIVEX Lettrivex", "Liberation Sans", 800, false, false, 0, -30,
     {40, 1500}, {3000, 1600}},
};

// The font as the program makes it from its record.
QFont FontOf(const Case& c)
{
    TLogFont log;
    log.FaceName = QString::fromLatin1(c.family).toStdU16String();
    log.Height = -c.pixels;
    log.Weight = c.bold ? FW_BOLD : FW_NORMAL;
    log.Italic = c.italic;
    log.CharExtra = c.spacing;
    return QFontFromLogFont(log);
}

QSize ImageFor(const Case& c, const QFont& font)
{
    if (!c.image.isEmpty())
        return c.image;
    const QFontMetrics m(font);
    return QSize(m.horizontalAdvance(QString::fromStdU16String(c.text)) + 2 * c.pixels, m.height() + 40);
}

// Paints the case onto `image` (already filled) with drawText, or in
// clusters; returns whether the clusters took the text.
bool Paint(const Case& c, QImage& image, QColor pen, bool clustered)
{
    const QFont font = FontOf(c);
    const QString text = QString::fromStdU16String(c.text);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.translate(c.at);
    p.rotate(c.angle);
    p.setFont(font);
    p.setPen(pen);
    const QPointF baseline(0, QFontMetrics(font).ascent());
    if (clustered)
        return PaintGlyphClusters(p, text, baseline);
    p.drawText(baseline.toPoint(), text);
    return true;
}

std::size_t DifferingBytes(const QImage& a, const QImage& b)
{
    std::size_t differ = 0;
    const std::size_t rowBytes = std::size_t(a.width()) * std::size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y)
        for (std::size_t x = 0; x < rowBytes; ++x)
            differ += a.constScanLine(y)[x] != b.constScanLine(y)[x];
    return differ;
}

std::size_t InkedBytes(const QImage& image, const QImage& blank) { return DifferingBytes(image, blank); }
} // namespace

TEST(GlyphClusters, PaintsThePixelsOfDrawText)
{
    struct Surface {
        QImage::Format format;
        QColor background;
        QColor pen;
    };
    const Surface surfaces[] = {
        {QImage::Format_Grayscale8, Qt::black, Qt::white},
        {QImage::Format_BGR888, QColor(30, 90, 200), QColor(250, 200, 20)},
    };
    // On one thread, and with groups of clusters filled at once on the
    // toolkit's pool (ParallelPaint.h).
    QThreadPool* pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    for (const int threads : {1, 4}) {
        pool->setMaxThreadCount(threads);
        for (const Case& c : Cases) {
            for (const Surface& s : surfaces) {
                const QSize size = ImageFor(c, FontOf(c));
                QImage blank(size, s.format);
                blank.fill(s.background);
                QImage expected = blank;
                QImage clustered = blank;
                Paint(c, expected, s.pen, false);
                ASSERT_TRUE(Paint(c, clustered, s.pen, true)) << c.name;
                EXPECT_EQ(DifferingBytes(expected, clustered), 0u)
                    << c.name << ", format " << int(s.format) << ", threads " << threads;
                if (std::string(c.name) != "off the image") {
                    EXPECT_GT(InkedBytes(expected, blank), 0u) << c.name << ": the case paints something";
                }
            }
        }
    }
    pool->setMaxThreadCount(poolThreads);
}

// Letters a fraction of a pixel apart share their edge pixels: they must be
// filled together, so the margin around each box is what keeps them so.
TEST(GlyphClusters, LettersAFractionOfAPixelApartAreFilledTogether)
{
    QFont font = FontOf(Case{"", u"", "Liberation Sans", 200});
    const QRawFont raw = QRawFont::fromFont(font);
    const quint32 glyph = raw.glyphIndexesForString("I").value(0);
    const double stem = raw.pathForGlyph(glyph).controlPointRect().width();
    const double naturalGap = raw.advancesForGlyphIndexes({glyph}).value(0).x() - stem;
    for (const double gap : {0.2, 0.5, 0.9, 1.4}) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, gap - naturalGap);
        QImage expected(700, 260, QImage::Format_Grayscale8);
        expected.fill(Qt::black);
        QImage clustered = expected;
        for (QImage* image : {&expected, &clustered}) {
            QPainter p(image);
            p.setFont(font);
            p.setPen(Qt::white);
            p.translate(10.3, 5);
            const QPointF baseline(0, QFontMetrics(font).ascent());
            if (image == &clustered)
                EXPECT_TRUE(PaintGlyphClusters(p, "IIIIII", baseline));
            else
                p.drawText(baseline.toPoint(), "IIIIII");
        }
        EXPECT_EQ(DifferingBytes(expected, clustered), 0u) << "gap " << gap;
    }
}

// The longest text at the 3x size of a 200-point font, its end on the image
// and its start more than 600 000 pixels off it, upright and turned.
TEST(GlyphClusters, ALineStartingFarOffTheImage)
{
    QFont font = FontOf(Case{"", u"", "Liberation Sans", 800});
    QString text;
    while (text.size() < 2040)
        text += "Lettrivex ";
    const double length = QFontMetricsF(font).horizontalAdvance(text);
    for (const double angle : {0.0, -30.0}) {
        const double turn = -angle * 3.14159265358979 / 180;
        const QPointF start(900 - length * std::cos(turn), 300 + length * std::sin(turn));
        QImage expected(1200, 1200, QImage::Format_Grayscale8);
        expected.fill(Qt::black);
        const QImage blank = expected;
        QImage clustered = expected;
        for (QImage* image : {&expected, &clustered}) {
            QPainter p(image);
            p.setFont(font);
            p.setPen(Qt::white);
            p.translate(start);
            p.rotate(angle);
            const QPointF baseline(0, QFontMetrics(font).ascent());
            if (image == &clustered)
                EXPECT_TRUE(PaintGlyphClusters(p, text, baseline)) << angle;
            else
                p.drawText(baseline.toPoint(), text);
        }
        EXPECT_GT(InkedBytes(expected, blank), 0u) << "angle " << angle;
        EXPECT_EQ(DifferingBytes(expected, clustered), 0u) << "angle " << angle;
    }
}

TEST(GlyphClusters, LeavesToDrawTextWhatItDoesNotTake)
{
    const auto takes = [](QFont font, const QString& text, QPoint at = {0, 0}) {
        QImage image(400, 300, QImage::Format_Grayscale8);
        image.fill(Qt::black);
        const QImage blank = image;
        QPainter p(&image);
        p.translate(at);
        p.setFont(font);
        p.setPen(Qt::white);
        const bool took = PaintGlyphClusters(p, text, QPointF(0, 150));
        p.end();
        // What it does not take, it leaves unpainted.
        if (!took) {
            EXPECT_EQ(DifferingBytes(image, blank), 0u) << text.toStdString();
        }
        return took;
    };
    QFont large("Liberation Sans");
    large.setPixelSize(150);
    EXPECT_TRUE(takes(large, "Lettrivex"));

    QFont small = large;
    small.setPixelSize(40); // drawn from the glyph cache
    EXPECT_FALSE(takes(small, "Lettrivex"));
    QFont underlined = large;
    underlined.setUnderline(true);
    EXPECT_FALSE(takes(underlined, "Lettrivex"));
    QFont struck = large;
    struck.setStrikeOut(true);
    EXPECT_FALSE(takes(struck, "Lettrivex"));
    EXPECT_FALSE(takes(large, QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD"))); // right to left
    EXPECT_FALSE(takes(large, QString::fromUtf16(u"ok \U0001F389")));             // a colour glyph
    EXPECT_TRUE(takes(large, QString::fromUtf16(u"ok \u4E2D\u6587")));              // a fallback font
    EXPECT_FALSE(takes(large, "tab\there"));
    EXPECT_FALSE(takes(large, QString(2048, QLatin1Char('l')))); // longer than any text the program takes
    // Beyond the reach checked against drawText.
    EXPECT_FALSE(takes(large, "Lettrivex", QPoint(-2000000, 0)));
}

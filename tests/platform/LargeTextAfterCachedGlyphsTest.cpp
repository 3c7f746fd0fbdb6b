// Large text should have the same pixels whatever small text the same
// thread painted before it. With the toolkit as it is, it does not: the
// disabled test shows the fault deterministically and stays disabled, as a
// record of the toolkit. The program works around it by clearing the face's
// placement before outlines are loaded (platform/GlyphPlacement.h), which
// the enabled test checks on the same cases.
//
// What it shows: the toolkit keeps one FreeType face per font file and
// thread, shared by every size of that font. Rendering a glyph into its
// glyph cache (text under 64 pixels on the device) sets the glyph's
// sub-pixel position on the face as the translation of FT_Set_Transform and
// leaves it there; the face's transform is set again, without translation,
// only when an engine with another matrix locks the face (the engines of
// one font all have the same; a glyph cached under a turn or a scale leaves
// its matrix on the face, so the next lock sets it back), when a glyph is
// loaded for the first time at a whole pixel, or when a new engine of the
// font is set up (the toolkit keeps its engines in its font cache, so a
// font's engine is new only on its first use on the thread). Outlines loaded for text too large for the cache
// (filled as paths, at the em size) therefore come out moved by up to 3/4
// of a font unit: a few hundredths of a pixel, one level on the edges of a
// few thousand pixels of an 81-pixel line, depending on which small glyph
// at which sub-pixel place that thread rendered last.
//
// The program paints its text on the toolkit's pool threads
// (ToolkitThread.h), so without the workaround a large text's pixels depend
// on which pool thread paints it and on what that thread painted before: a
// zoomed thumbnail or a fractional preview, a smaller label of a batch, the
// window's own preview before a background export
// (tests/engine/TextAfterSmallTextTest.cpp shows it on the program's path).
#include "platform/GlyphPlacement.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Paints on the one thread of a pool of its own, the same thread throughout.
class OneThread {
public:
    OneThread()
    {
        FPool.setMaxThreadCount(1);
        FPool.setExpiryTimeout(-1);
    }
    QImage Paint(const std::function<QImage()>& paint)
    {
        QImage image;
        QSemaphore done;
        FPool.start([&] {
            image = paint();
            done.release();
        });
        done.acquire();
        return image;
    }

private:
    QThreadPool FPool;
};

// A line in the font the program sets up for its text (Font.cpp), the
// face's placement cleared first when asked.
QImage Line(int pixels, const QString& text, double x, bool clearPlacement = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    QImage image(560, 96, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    if (clearPlacement)
        ClearGlyphPlacement(font, &image, text);
    painter.drawText(QPointF(x, 80), text);
    return image;
}

} // namespace

// A line of 81 pixels after one cached glyph of a smaller size, on the same
// thread. After the glyph at a whole pixel nothing moves; at 0.25, 0.5 and
// 0.75 about 1800 to 2800 pixels differ.
TEST(LargeTextAfterCachedGlyphs, DISABLED_IsTheSameAfterAGlyphAtAnySubPixelPlace)
{
    const QString large = QStringLiteral("Grand Opening");
    for (const int cached : {13, 42, 63}) {
        OneThread thread;
        const QImage first = thread.Paint([&] { return Line(81, large, 0); });
        // Each place renders the glyph anew, and the last one rendered counts.
        for (const double x : {0.0, 0.25, 0.5, 0.75}) {
            SCOPED_TRACE(testing::Message() << cached << " pixels at " << x);
            thread.Paint([&] { return Line(cached, QStringLiteral("I"), x); });
            EXPECT_TRUE(thread.Paint([&] { return Line(81, large, 0); }) == first);
        }
    }
}

TEST(LargeTextAfterCachedGlyphs, IsTheSameAfterAGlyphAtAnySubPixelPlaceOnceThePlacementIsCleared)
{
    const QString large = QStringLiteral("Grand Opening");
    for (const int cached : {13, 42, 63}) {
        OneThread thread;
        const QImage first = thread.Paint([&] { return Line(81, large, 0, true); });
        for (const double x : {0.0, 0.25, 0.5, 0.75}) {
            SCOPED_TRACE(testing::Message() << cached << " pixels at " << x);
            thread.Paint([&] { return Line(cached, QStringLiteral("I"), x); });
            EXPECT_TRUE(thread.Paint([&] { return Line(81, large, 0, true); }) == first);
        }
    }
}

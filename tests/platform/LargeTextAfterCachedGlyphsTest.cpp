// Large text should have the same pixels whatever small text the same
// thread painted before it. It does not yet, and this test is disabled
// until it does; it shows the fault deterministically.
//
// What it shows: the toolkit keeps one FreeType face per font file and
// thread, shared by every size of that font. Rendering a glyph into its
// glyph cache (text under 64 pixels on the device) sets the glyph's
// sub-pixel position on the face as the translation of FT_Set_Transform and
// leaves it there; the face's transform is set again, without translation,
// only when an engine with another matrix locks the face (the engines of
// one font all have the same) or when a glyph is loaded for the first time
// at a whole pixel. Outlines loaded for text too large for the cache
// (filled as paths, at the em size) therefore come out moved by up to 3/4
// of a font unit: a few hundredths of a pixel, one level on the edges of a
// few thousand pixels of an 81-pixel line, depending on which small glyph
// at which sub-pixel place that thread rendered last.
//
// The program paints its text on the toolkit's pool threads
// (ToolkitThread.h), so a large text's pixels depend on which pool thread
// paints it and on what that thread painted before: a zoomed thumbnail or a
// fractional preview, a smaller label of a batch, the window's own preview
// before a background export. Renders of a design at half size and then at
// its own size (81 pixels) on a default pool differ so in about 250 pixels,
// in most runs but not all, which is why that case is not a test here.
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

// A line in the font the program sets up for its text (Font.cpp).
QImage Line(int pixels, const QString& text, double x)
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

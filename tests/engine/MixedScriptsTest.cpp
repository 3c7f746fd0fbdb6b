// A text mixing Latin, Arabic, Devanagari, CJK and an emoji: every character
// comes from a font that has it (the fallback the toolkit chooses: DejaVu
// Sans for Arabic, Lohit Devanagari, Droid Sans Fallback for CJK, Noto
// Color Emoji, all installed by the setup script), the emoji keeps its
// colours among them, and OpenType features leave such a line to the
// toolkit's own ordering.
#include "engine/Design.h"
#include "engine/Render.h"
#include "platform/Font.h"
#include "platform/ShapedText.h"

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {
const QString kMixed = QString::fromUtf8("Open \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "  // Arabic
                                         "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 " // Devanagari
                                         "\xE5\xBC\x80\xE4\xB8\x9A "                                        // CJK
                                         "\xF0\x9F\x8E\x89");                                               // emoji

TDesign Mixed()
{
    TDesign design;
    design.Text = kMixed;
    design.Size = 40;
    design.BackgroundColor = 0x333333;
    design.TextColor = 0xFFFFFF;
    design.SizeMode = TDesignSizeMode::Fit;
    return design;
}

int YellowPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 180 && qGreen(p) > 120 && qBlue(p) < 90;
        }
    return count;
}
} // namespace

TEST(MixedScripts, EveryCharacterComesFromAFontThatHasIt)
{
    TLogFont log;
    log.FaceName = u"Liberation Sans";
    log.Height = -53;
    QTextLayout layout(kMixed, QFontFromLogFont(log));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    ASSERT_TRUE(line.isValid());
    QStringList families;
    for (const QGlyphRun& run : line.glyphRuns()) {
        families << run.rawFont().familyName();
        for (const quint32 glyph : run.glyphIndexes())
            EXPECT_NE(glyph, 0u) << "a missing glyph in " << run.rawFont().familyName().toStdString();
    }
    EXPECT_GE(families.size(), 5) << families.join(", ").toStdString();
}

TEST(MixedScripts, DrawnWithTheEmojiInColourAndTheFeaturesLeftToTheToolkit)
{
    const QImage plain = Render(Mixed(), TImageRenderOptions{}).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(YellowPixels(plain), 40);
    EXPECT_GT(plain.width(), 300);

    // A line with right-to-left letters is not shaped left to right.
    TDesign ligaturesOff = Mixed();
    ligaturesOff.Ligatures = false;
    TLogFont log;
    log.FaceName = u"Liberation Sans";
    log.Height = -53;
    log.Features.Ligatures = false;
    EXPECT_FALSE(ShapeLine(log, kMixed).Valid);
    EXPECT_EQ(Render(ligaturesOff, TImageRenderOptions{}).convertToFormat(QImage::Format_RGB32), plain);
}

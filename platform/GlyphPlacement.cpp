#include "platform/GlyphPlacement.h"

#include "platform/ColorGlyphs.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QTransform>

#include <cmath>
#include <string>

void ClearGlyphPlacement(const QRawFont& raw)
{
    // A colour font's glyphs are pictures, with no outline to move; a new
    // engine would pick its bitmap strike for another size.
    if (!raw.isValid() || IsColorFont(raw))
        return;
    // Another size is another engine, made anew: setting it up sets the
    // shared face's transform; it goes again with the copy.
    QRawFont fresh = raw;
    fresh.setPixelSize(raw.pixelSize() + 1);
}

void ClearGlyphPlacement(const QFont& font, QPaintDevice* device, const QString& text)
{
    const QRawFont chosen = QRawFont::fromFont(font);
    ClearGlyphPlacement(chosen);
    // The fallbacks, found by laying out only the characters the chosen font
    // lacks (a long line costs a layout of its own otherwise).
    QSet<char32_t> seen;
    std::u32string lacking;
    for (const char32_t c : text.toUcs4())
        if (!chosen.supportsCharacter(c) && !QChar::isSpace(c) && !seen.contains(c)) {
            seen.insert(c);
            lacking += c;
        }
    if (lacking.empty())
        return;
    QTextLayout layout(QString::fromStdU32String(lacking), font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    for (const QGlyphRun& run : line.glyphRuns())
        ClearGlyphPlacement(run.rawFont());
}

bool FilledAsPaths(const QFont& font, const QTransform& toDevice)
{
    if (toDevice.type() >= QTransform::TxShear)
        return true;
    // The toolkit reads its limit once; so does this.
    static const double limit = [] {
        const int wanted = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return wanted != 0 ? double(wanted) : 64.0;
    }();
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return pixels * pixels * std::abs(toDevice.determinant()) > limit * limit;
}

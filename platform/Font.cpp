#include "platform/Font.h"

#include "platform/QtBridge.h"
#include "platform/ShapedText.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
// Height of a font whose record asks for the default (0).
constexpr int DefaultEmPixels = 13;
} // namespace

int ScreenPixelsPerInch()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    }
    return 96;
}

TFont::TFont()
    : FPixelsPerInch(ScreenPixelsPerInch())
{
    FLog.FaceName = u"Liberation Sans";
    FLog.Height = -static_cast<int>(RoundHalfEven(8.0 * FPixelsPerInch / 72.0));
}

void TFont::Assign(const TPersistent* source)
{
    if (const auto* font = dynamic_cast<const TFont*>(source)) {
        FLog = font->FLog;
        FColor = font->FColor;
        FPixelsPerInch = font->FPixelsPerInch;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TFont::SetName(const TString& name)
{
    if (FLog.FaceName == name)
        return;
    FLog.FaceName = name;
    Changed();
}

int TFont::Size() const
{
    return -static_cast<int>(RoundHalfEven(double(FLog.Height) * 72.0 / FPixelsPerInch));
}

void TFont::SetSize(int points)
{
    SetHeight(-static_cast<int>(RoundHalfEven(double(points) * FPixelsPerInch / 72.0)));
}

void TFont::SetHeight(int pixels)
{
    if (FLog.Height == pixels)
        return;
    FLog.Height = pixels;
    Changed();
}

TFontStyles TFont::Style() const
{
    TFontStyles s = 0;
    if (FLog.Weight >= FW_BOLD)
        s |= fsBold;
    if (FLog.Italic)
        s |= fsItalic;
    if (FLog.Underline)
        s |= fsUnderline;
    if (FLog.StrikeOut)
        s |= fsStrikeOut;
    return s;
}

void TFont::SetStyle(TFontStyles style)
{
    if (Style() == style)
        return;
    FLog.Weight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
    FLog.Italic = style & fsItalic;
    FLog.Underline = style & fsUnderline;
    FLog.StrikeOut = style & fsStrikeOut;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (FColor == color)
        return;
    FColor = color;
    Changed();
}

void TFont::SetCharset(std::uint8_t charset)
{
    if (FLog.CharSet == charset)
        return;
    FLog.CharSet = charset;
    Changed();
}

void TFont::SetFeatures(const TFontFeatures& features)
{
    if (FLog.Features == features)
        return;
    FLog.Features = features;
    Changed();
}

void TFont::SetLogFont(const TLogFont& log)
{
    FLog = log;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange(this);
}

namespace {
// Em size in pixels for a record: negative heights are the em height, positive
// ones the cell height, converted with the face's own ascent + descent ratio.
double EmPixels(const TLogFont& log)
{
    if (log.Height < 0)
        return -double(log.Height);
    if (log.Height == 0)
        return DefaultEmPixels;
    QFont probe(ToQString(log.FaceName));
    probe.setPixelSize(1000);
    const QFontMetricsF m(probe);
    const double cell = m.ascent() + m.descent();
    return cell > 0 ? log.Height * 1000.0 / cell : log.Height;
}
} // namespace

QFont QFontFromLogFont(const TLogFont& log)
{
    QFont font(ToQString(log.FaceName));
    const double em = EmPixels(log);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    const int weight = log.Weight <= 0 ? FW_NORMAL : std::clamp(log.Weight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(log.Italic);
    font.setUnderline(log.Underline);
    font.setStrikeOut(log.StrikeOut);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    if (log.Width > 0) {
        // A non-zero width asks for that average character width: stretch the
        // face from its natural average width.
        QFont natural = font;
        const double avg = QFontMetricsF(natural).averageCharWidth();
        if (avg > 0)
            font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * log.Width / avg)), 1, 4000));
    }
    if (log.CharExtra != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, log.CharExtra);
    return font;
}

namespace {
// Where the furthest letter ends: its pen position (spacing included) plus
// its own advance. With negative letter spacing the letters overlap and one
// of them can end beyond the pen's final position, which has the spacing
// after the last letter taken off as well.
int FurthestLetterEnd(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e9);
    layout.endLayout();
    qreal end = 0;
    if (!line.isValid())
        return 0;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
        for (qsizetype i = 0; i < positions.size() && i < advances.size(); ++i)
            end = std::max(end, positions[i].x() + advances[i].x());
    }
    return static_cast<int>(std::ceil(end));
}
} // namespace

TSize MeasureTextExtent(const TLogFont& log, const TString& text)
{
    const QFont font = QFontFromLogFont(log);
    const QFontMetrics m(font);
    const QString qtext = ToQString(text);
    int width = m.horizontalAdvance(qtext);
    if (log.Features.Any())
        if (const TShapedLine shaped = ShapeLine(log, qtext); shaped.Valid)
            return TSize{static_cast<int>(std::ceil(std::max(shaped.Advance, shaped.Furthest))),
                         m.ascent() + m.descent()};
    // Negative spacing must not cut the letters off: the text is as wide as
    // its furthest letter reaches.
    if (log.CharExtra < 0 && !qtext.isEmpty())
        width = std::max(width, FurthestLetterEnd(font, qtext));
    return TSize{width, m.ascent() + m.descent()};
}

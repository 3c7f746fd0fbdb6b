#include "engine/ArtGlyphOutline.h"

#include "engine/ShapedTextDrawing.h"
#include "platform/ColorGlyphs.h"
#include "platform/GlyphPlacement.h"
#include "platform/QtBridge.h"
#include "platform/ShapedText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <memory>
#include <optional>

namespace {

// The underline and the strike-out as the toolkit draws them: bars as long
// as the line's advance at the font's own positions and thickness.
void AddLines(QPainterPath& path, const QFont& font, qreal baseline, qreal width)
{
    const QFontMetricsF metrics(font);
    const qreal thickness = std::max<qreal>(metrics.lineWidth(), 1);
    if (font.underline())
        path.addRect(QRectF(0, baseline + metrics.underlinePos() - thickness / 2, width, thickness));
    if (font.strikeOut())
        path.addRect(QRectF(0, baseline - metrics.strikeOutPos() - thickness / 2, width, thickness));
}

// The line as the toolkit lays it out (TCanvas::TextOut, GlyphClusters.h),
// every glyph run of every fallback font, with its underline and strike-out.
QPainterPath LaidOutOutline(const QFont& font, const QString& text, qreal baseline)
{
    // Laid out on a raster like the one the mask is painted on.
    QImage device(1, 1, QImage::Format_Grayscale8);
    QTextLayout layout(text, font, &device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    if (!line.isValid())
        return glyphs;
    // TextOut puts the baseline at the font's ascent; the layout measures
    // positions from the line's top.
    const QPointF origin(0, baseline - line.ascent());
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QRawFont raw = run.rawFont();
        // A colour font's glyphs are pictures with no outline, and asking it
        // for one spoils its bitmaps for every later drawing in the process.
        if (!indexes.isEmpty() && IsColorFont(raw))
            continue;
        ClearGlyphPlacement(raw); // the outlines as a fresh thread loads them
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            glyphs.addPath(raw.pathForGlyph(indexes[i]).translated(positions[i] + origin));
    }
    AddLines(glyphs, font, baseline, line.naturalTextWidth());
    return glyphs;
}

// A line with OpenType features or axes as TextOut paints it (ShapedText.h):
// the shaped face's outlines, and the toolkit's for the characters it lacks.
std::optional<QPainterPath> ShapedOutline(const TLogFont& log, const QFont& font, const QString& text, qreal baseline)
{
    if (!log.Features.Any())
        return std::nullopt;
    const TShapedLine line = ShapeLine(log, text);
    std::optional<QPainterPath> glyphs = ShapedLinePath(log, line, QPointF(0, baseline));
    if (!glyphs)
        return line.Valid ? std::optional<QPainterPath>(QPainterPath()) : std::nullopt;
    for (const TShapedLine::Fallback& fallback : line.Fallbacks) {
        ClearGlyphPlacement(font, nullptr, fallback.Text);
        glyphs->addText(QPointF(fallback.X, baseline), font, fallback.Text);
    }
    return glyphs;
}

// One line where TextOut paints it: the shaped face's, or the toolkit's.
QPainterPath LineOutline(const TLogFont& log, const QFont& font, const QString& text, qreal baseline)
{
    const std::optional<QPainterPath> shaped = ShapedOutline(log, font, text, baseline);
    return shaped ? *shaped : LaidOutOutline(font, text, baseline);
}

} // namespace

QPainterPath GlyphOutline(const TGlyphPlacement& placement)
{
    if (placement.Text.empty() || placement.MaskScale <= 0)
        return {};
    TLogFont scaled = placement.Font;
    scaled.Height *= placement.MaskScale;
    scaled.Width *= placement.MaskScale;
    scaled.CharExtra *= placement.MaskScale;
    const QFont font = QFontFromLogFont(scaled);
    const QString text = ToQString(placement.Text);
    // TextOut's baseline: the font's ascent in whole pixels.
    const QPainterPath glyphs =
        NeedsShaping(placement.Text, placement.Shape)
            ? ShapedTextOutline(scaled, placement.Text, placement.Shape, placement.Shape.LengthScale * placement.MaskScale)
            : LineOutline(scaled, font, text, QFontMetrics(font).ascent());

    // Raster to mask: the turned text starts at its shift (scaled), turned
    // as TextOut turns it, then the whole is reduced by the scale.
    const qreal s = placement.MaskScale;
    QTransform toMask;
    toMask.scale(1 / s, 1 / s);
    toMask.translate(placement.Shift.X * s, placement.Shift.Y * s);
    if (placement.Font.Escapement != 0)
        toMask.rotate(-placement.Font.Escapement / 10.0);
    // The mirrors flip the whole mask, then it lands on the canvas.
    QTransform toCanvas;
    toCanvas.translate(placement.TextAt.X, placement.TextAt.Y);
    if (placement.HorzMirror) {
        toCanvas.translate(placement.Full.cx, 0);
        toCanvas.scale(-1, 1);
    }
    if (placement.VertMirror) {
        toCanvas.translate(0, placement.Full.cy);
        toCanvas.scale(1, -1);
    }
    QPainterPath outline = (toMask * toCanvas).map(glyphs);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

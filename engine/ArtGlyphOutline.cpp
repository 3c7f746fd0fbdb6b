#include "engine/ArtGlyphOutline.h"

#include "engine/ShapedTextDrawing.h"
#include "platform/QtBridge.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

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

// One line laid out by the toolkit, as TCanvas::TextOut lays it out, its
// cell's top-left at the origin.
QPainterPath LineOutline(const QFont& font, const QString& text)
{
    // Laid out on a raster like the one the mask is painted on.
    QImage device(1, 1, QImage::Format_Grayscale8);
    QTextLayout layout(text, font, &device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    // TextOut puts the baseline at the font's ascent; the layout measures
    // positions from the line's top.
    const qreal baseline = QFontMetricsF(font).ascent();
    const QPointF origin(0, baseline - line.ascent());
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QRawFont raw = run.rawFont();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            glyphs.addPath(raw.pathForGlyph(indexes[i]).translated(positions[i] + origin));
    }
    AddLines(glyphs, font, baseline, line.naturalTextWidth());
    return glyphs;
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
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    if (NeedsShaping(placement.Text, placement.Shape)) {
        // Lines, a path or a warp: the outline the mask's shaped drawing fills.
        glyphs = ShapedTextOutline(scaled, placement.Text, placement.Shape,
                                   placement.Shape.LengthScale * placement.MaskScale);
    } else {
        glyphs = LineOutline(font, text);
    }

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

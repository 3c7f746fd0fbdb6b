#include "export/VectorExport.h"

#include "engine/ArtParams.h"
#include "engine/DesignParams.h"
#include "platform/QtBridge.h"
#include "platform/compat/Persistent.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdio>

namespace {

// What only pixels can show of the text's own fill.
bool FillIsVector(const TDesign& design)
{
    const bool texture = design.Texture && design.TexturePicture && !design.TexturePicture->Empty();
    return !texture && !design.Outline && design.Blur == 0 && design.Spray == 0 && design.Noise == 0;
}

bool HoldsAnything(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0)
                return true;
    }
    return false;
}

QColor WithAlpha(TColor colour, int alphaPercent)
{
    QColor c = ToQColor(ColorToRGB(colour));
    c.setAlphaF(std::clamp(alphaPercent, 0, 100) / 100.0);
    return c;
}

// The gradient as the engine lays it over the whole mask of the first line:
// entry i of its ramp at pixel centre i + 0.5, running over the mask's width
// (or height), the centre styles out and back.
QBrush GradientFill(const TDesign& design, const TGlyphPlacement& line)
{
    const TGradualStyle style = GradualStyleOfItem(design.GradualLayout) <= gsCenterToTB
                                    ? GradualStyleOfItem(design.GradualLayout)
                                    : gsLeftToRight;
    const bool vertical = style == gsTopToBottom || style == gsBottomToTop || style == gsCenterToTB;
    const bool mirrored = style == gsCenterToLR || style == gsCenterToTB;
    const bool startFirst = style == gsLeftToRight || style == gsTopToBottom;
    const QColor from = WithAlpha(startFirst ? design.StartColor : design.EndColor, design.Alpha);
    const QColor to = WithAlpha(startFirst ? design.EndColor : design.StartColor, design.Alpha);
    const int length = vertical ? line.Full.cy : line.Full.cx;
    const QPointF start = QPointF(line.TextAt.X, line.TextAt.Y) + (vertical ? QPointF(0, 0.5) : QPointF(0.5, 0));
    const qreal steps = mirrored ? (length + 1) / 2 : length;
    const qreal reach = mirrored ? length - 1 : steps;
    QLinearGradient gradient(start, start + (vertical ? QPointF(0, reach) : QPointF(reach, 0)));
    gradient.setColorAt(0, from);
    if (mirrored) {
        gradient.setColorAt(0.5, to);
        gradient.setColorAt(1, from);
    } else {
        gradient.setColorAt(1, to);
    }
    return QBrush(gradient);
}

} // namespace

TVectorLayers DesignVectorLayers(const TDesign& design, const TImageRenderOptions& options, bool outlinesOnly)
{
    TVectorLayers layers;
    std::vector<TGlyphPlacement> placements;
    // Everything but the glyphs, with its alpha: the effects, and where the glyphs go.
    TImageRenderOptions under = options;
    under.Kind = TRenderKind::Alpha;
    under.GlyphsDrawn = false;
    under.Placements = &placements;
    under.Random = nullptr;
    const QImage effects = Render(design, under);
    layers.Size = effects.size();
    for (const TGlyphPlacement& line : placements)
        layers.Outline.addPath(GlyphOutline(line));
    layers.Outline.setFillRule(Qt::WindingFill);
    if (outlinesOnly) {
        QPen hairline(Qt::black, 1);
        hairline.setJoinStyle(Qt::MiterJoin);
        layers.Stroke = hairline;
        return layers;
    }

    const bool transparent = design.Transparent || options.Kind == TRenderKind::Alpha;
    if (!transparent) {
        if (design.BackgroundPicture && !design.BackgroundPicture->Empty()) {
            TDesign backgroundOnly = design;
            backgroundOnly.Shadow = backgroundOnly.Glow = false;
            TImageRenderOptions behind = options;
            behind.Kind = TRenderKind::Opaque;
            behind.GlyphsDrawn = false;
            behind.Random = nullptr;
            layers.Background = Render(backgroundOnly, behind);
        } else {
            layers.BackgroundColour = ToQColor(ColorToRGB(design.BackgroundColor));
        }
    }
    if (HoldsAnything(effects))
        layers.Effects = effects;

    if (FillIsVector(design)) {
        if (design.Stroke) {
            const double scale = options.Scale.value_or(design.ImageScale);
            QPen band(WithAlpha(design.StrokeColor, design.Alpha), 2.0 * design.StrokeWidth * scale);
            band.setJoinStyle(Qt::RoundJoin);
            band.setCapStyle(Qt::RoundCap);
            layers.Stroke = band;
        }
        if (design.Gradual && !placements.empty())
            layers.Fill = GradientFill(design, placements.front());
        else
            layers.Fill = QBrush(WithAlpha(design.TextColor, design.Alpha));
    } else {
        // The text and its stroke as a picture, without what lies under them.
        TDesign textOnly = design;
        textOnly.Shadow = textOnly.Glow = false;
        TImageRenderOptions text = options;
        text.Kind = TRenderKind::Alpha;
        text.Random = nullptr;
        layers.TextPicture = Render(textOnly, text);
    }
    return layers;
}

void PaintVectorLayers(QPainter& painter, const TVectorLayers& layers)
{
    const QRectF whole(QPointF(0, 0), QSizeF(layers.Size));
    if (layers.BackgroundColour)
        painter.fillRect(whole, *layers.BackgroundColour);
    if (!layers.Background.isNull())
        painter.drawImage(whole, layers.Background);
    if (!layers.Effects.isNull())
        painter.drawImage(whole, layers.Effects);
    if (!layers.TextPicture.isNull())
        painter.drawImage(whole, layers.TextPicture);
    if (layers.Outline.isEmpty())
        return;
    if (layers.Stroke || !layers.Fill) {
        // Over a picture of the text the outlines are there to edit, not to
        // see: stroked with a colour of no opacity.
        painter.setPen(layers.Stroke.value_or(QPen(QColor(0, 0, 0, 0), 1)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(layers.Outline);
    }
    if (layers.Fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layers.Fill);
        painter.drawPath(layers.Outline);
    }
}

namespace {

void WriteBytes(const TImageTarget& target, const QByteArray& bytes)
{
    WriteImageBytes(target, [&](std::FILE* file) { std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file); });
}

TVectorLayers CheckedLayers(const TDesign& design, const TImageRenderOptions& options, const TVectorOptions& vector,
                            const QString& fileName)
{
    TVectorLayers layers = DesignVectorLayers(design, options, vector.OutlinesOnly);
    RequireExportable(layers.Size.width(), layers.Size.height(), fileName);
    return layers;
}

} // namespace

void ExportDesignSvg(const TDesign& design, const TImageRenderOptions& options, const TVectorOptions& vector,
                     const TImageTarget& target)
{
    const TVectorLayers layers = CheckedLayers(design, options, vector, target.Name);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(layers.Size);
    svg.setViewBox(QRect(QPoint(0, 0), layers.Size));
    svg.setResolution(vector.Dpi);
    svg.setTitle(ToQString(FromQString(design.Text)));
    svg.setDescription(QStringLiteral("Made with Lettrivex"));
    QPainter painter;
    if (!painter.begin(&svg))
        throw EPlatformError("Cannot write SVG image " + Utf8(target.Name) + ": the drawing could not be started");
    PaintVectorLayers(painter, layers);
    painter.end();
    WriteBytes(target, bytes);
}

void ExportDesignPdf(const TDesign& design, const TImageRenderOptions& options, const TVectorOptions& vector,
                     const TImageTarget& target)
{
    const TVectorLayers layers = CheckedLayers(design, options, vector, target.Name);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(vector.Dpi);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(layers.Size.width() * 72.0 / vector.Dpi, layers.Size.height() * 72.0 / vector.Dpi),
                                  QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setTitle(design.Text);
        pdf.setCreator(QStringLiteral("Lettrivex"));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw EPlatformError("Cannot write PDF document " + Utf8(target.Name) +
                                 ": the drawing could not be started");
        PaintVectorLayers(painter, layers);
        painter.end();
    }
    // The toolkit dates the document now; a fixed date of the same length
    // (the cross-reference table counts bytes) makes every run's file the same.
    static const QByteArray dateKey("/CreationDate (D:");
    if (const qsizetype at = bytes.indexOf(dateKey); at >= 0) {
        const qsizetype digits = at + dateKey.size();
        for (qsizetype i = digits; i < bytes.size() && i < digits + 14 && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
            bytes[i] = "20000101000000"[i - digits];
    }
    WriteBytes(target, bytes);
}

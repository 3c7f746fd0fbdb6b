#include "export/VectorExport.h"

#include "engine/ArtGlow.h"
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

// Characters a colour font may draw in colour (emoji and their selector):
// their glyphs are pictures, with no outline to fill.
bool MayDrawInColour(const QString& text)
{
    for (const char32_t c : text.toUcs4())
        if (c >= 0x1F000 || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) || c == 0xFE0F)
            return true;
    return false;
}

// Whether the text's own look is a fill a vector holds, with at most one
// stroke outside the glyphs: what only pixels can show (a texture, noise,
// blur, spray, the outline effect, the bevel and the inner shadow and glow
// drawn over the fill, colour glyphs, the text's reflection) and the strokes
// drawn over the fill or around another (a centred or inside stroke, a
// second stroke) make the text a picture instead.
bool FillIsVector(const TDesign& design)
{
    const bool texture = design.Texture && design.TexturePicture && !design.TexturePicture->Empty();
    const bool strokeOutside = !design.Stroke || design.StrokePosition == 0;
    return !texture && !design.Outline && design.Blur == 0 && design.Spray == 0 && design.Noise == 0 &&
           !design.Bevel && !design.InnerShadow && !design.InnerGlow && !MayDrawInColour(design.Text) &&
           !design.Reflection && strokeOutside && !design.Stroke2;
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

// The design with its shadow and glow drawn at no strength: still laid out
// and sized as with them (they widen the text's box and a fitted image), so
// what is drawn lands on the same pixels, but showing nothing.
TDesign WithoutShadowAndGlow(const TDesign& design)
{
    TDesign drawn = design;
    drawn.ShadowAlpha = 0;
    drawn.GlowStrength = GlowStrengthMin;
    return drawn;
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
            const TDesign backgroundOnly = WithoutShadowAndGlow(design);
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
        const TDesign textOnly = WithoutShadowAndGlow(design);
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

// The toolkit sizes a page in whole points; the picture at its resolution
// is rarely that. The page's box is made exactly the picture, keeping its
// top-left where the content is drawn from: the box's text is rewritten in
// the same number of bytes (blanks fill the rest), so the cross-reference
// table's offsets stay right. A box whose exact text would not fit stays.
void ExactMediaBox(QByteArray& pdf, QSizeF points)
{
    static const QByteArray key("/MediaBox [");
    const qsizetype at = pdf.indexOf(key);
    const qsizetype end = at < 0 ? -1 : pdf.indexOf(']', at);
    if (end < 0)
        return;
    const qsizetype from = at + key.size();
    const QList<QByteArray> numbers = pdf.mid(from, end - from).simplified().split(' ');
    if (numbers.size() != 4)
        return;
    const double top = numbers[3].toDouble();
    const auto number = [](double v) {
        QByteArray text = QByteArray::number(v, 'f', 4);
        while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
            text.chop(1);
        return text;
    };
    QByteArray box = "0 " + number(top - points.height()) + " " + number(points.width()) + " " + number(top);
    if (box.size() > end - from)
        return;
    box.append(QByteArray(end - from - box.size(), ' '));
    pdf.replace(from, box.size(), box);
}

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
    // The generator writes the title as it is given: escaped here, so a text
    // holding "<" or "&" still makes a well-formed file.
    svg.setTitle(design.Text.toHtmlEscaped());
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
        // The picture layers exactly as drawn: the toolkit would store them as JPEG otherwise.
        painter.setRenderHint(QPainter::LosslessImageRendering);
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
    ExactMediaBox(bytes, QSizeF(layers.Size) * (72.0 / vector.Dpi));
    WriteBytes(target, bytes);
}

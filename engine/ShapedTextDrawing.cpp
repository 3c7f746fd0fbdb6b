/*
 * Shapes a text into a geometry and measures, paints or exports it from there. ShapeText is the
 * common way in: it returns the last geometry when font, text, shape and scale are the same, else
 * has Build lay out the lines and, for a path or warp, bend them into one outline moved into the
 * cell's coordinates. The cached geometry is shared between threads under a mutex and is const
 * once built. Rotation is no part of it; PaintShapedText applies that with the painter.
 */
#include "engine/ShapedTextDrawing.h"

#include "engine/TextPath.h"
#include "engine/TextWarp.h"
#include "platform/QtBridge.h"
#include "platform/ToolkitThread.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace {

constexpr double EdgeRoom = 2;

// Holds every input of Build. A new input that changes the geometry has to be added here too, or
// ShapeText would hand out a stale result.
struct GeometryKey {
    TLogFont Font;
    TString Text;
    TArtTextShape Shape;
    double LengthScale = 1;
    friend bool operator==(const GeometryKey&, const GeometryKey&) = default;
};

// The lines' clusters where the block puts them, as one outline.
QPainterPath BlockOutline(const TTextBlockLayout& block, const std::vector<TLineClusters>& lines)
{
    QPainterPath outline;
    // Qt's default odd-even rule would leave holes where neighbouring glyphs overlap; winding fill
    // keeps them solid.
    outline.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const TGlyphCluster& cluster : lines[i].Clusters)
            outline.addPath(cluster.Outline.translated(block.Lines[i].X, block.Lines[i].Baseline));
    return outline;
}

// The lines' colour glyphs where the block puts them.
std::vector<TColorGlyphRun> BlockColorGlyphs(const TTextBlockLayout& block, const std::vector<TLineClusters>& lines)
{
    // A cluster's outline already lies at its place in the line, so BlockOutline adds the line's
    // offset alone; a colour run starts at its own origin and needs cluster.Left as well.
    std::vector<TColorGlyphRun> runs;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const TGlyphCluster& cluster : lines[i].Clusters)
            if (!cluster.ColorText.isEmpty())
                runs.push_back({cluster.ColorText, QTransform::fromTranslate(block.Lines[i].X + cluster.Left,
                                                                              block.Lines[i].Baseline)});
    return runs;
}

// A warp bends outlines, not pictures: each colour glyph run moves, upright
// and unbent, to where the warp takes its middle.
void WarpColorGlyphs(std::vector<TColorGlyphRun>& runs, const TLogFont& log, const TArtTextShape& shape,
                     const QRectF& frame)
{
    if (shape.Warp == TTextWarpKind::None || shape.WarpAmount == 0)
        return;
    const TWarp warp(shape.Warp, shape.WarpAmount, frame);
    for (TColorGlyphRun& run : runs) {
        // The middle is taken from the run's box at its current place, and the move is appended
        // after that placement, so the run shifts without turning or scaling.
        const QPointF middle = ColorGlyphRunsBox(log, {run}).center();
        const QPointF moved = warp(middle) - middle;
        run.Place *= QTransform::fromTranslate(moved.x(), moved.y());
    }
}

std::vector<TLineClusters> BlockClusters(const TLogFont& log, const TTextBlockLayout& block)
{
    // Each line gets its own font because justified lines carry different word spacing; with the
    // plain font their outlines would fall short of the block's width.
    const QFont font = QFontFromLogFont(log);
    std::vector<TLineClusters> lines;
    for (const TTextBlockLine& line : block.Lines)
        lines.push_back(LineClusters(TextBlockLineFont(font, line), line.Text));
    return lines;
}

// Works in stages: lay out the lines, turn them into outlines on the block or along the path, warp
// these, then shift everything so the cell's top-left is (0, 0). Colour glyphs travel beside the
// outline and must get every move it gets.
std::shared_ptr<const TShapedGeometry> Build(const TLogFont& log, const QString& text, const TArtTextShape& shape,
                                             double lengthScale)
{
    auto geometry = std::make_shared<TShapedGeometry>();
    geometry->Block = LayoutTextBlock(log, text, shape.Align, shape.LineSpacing);
    const TTextBlockLayout& block = geometry->Block;
    geometry->Width = block.Width;
    geometry->Height = block.Height;
    // Lines alone stop here: the block carries all that painting needs, and Outline and
    // ColorGlyphs stay empty.
    if (!NeedsOutline(shape))
        return geometry;

    geometry->Outlined = true;
    const std::vector<TLineClusters> lines = BlockClusters(log, block);

    QPainterPath outline;
    std::vector<TColorGlyphRun> colour;
    // The rectangle the warp works in: the block's cell for straight lines, replaced below by the
    // bent text's own box when there is a path.
    QRectF frame(0, 0, block.Width, block.Height);
    bool symmetric = false;
    if (shape.Path == TTextPathKind::None) {
        outline = BlockOutline(block, lines);
        colour = BlockColorGlyphs(block, lines);
    } else {
        TPathGeometry path;
        path.Kind = shape.Path;
        path.Side = shape.PathSide;
        // Lengths grow with the raster while the angle does not. Radius and wave length are held
        // to at least 1 after scaling, so a small scale cannot bring them to zero; a radius of 100
        // at scale 4 becomes 400.
        path.Radius = std::max(1.0, shape.PathRadius * lengthScale);
        path.StartAngle = shape.StartAngle * std::numbers::pi / 180;
        path.Amplitude = shape.WaveAmplitude * lengthScale;
        path.WaveLength = std::max(1.0, shape.WaveLength * lengthScale);
        path.LineStep = block.LineStep;
        path.Ascent = block.Ascent;
        path.Align = shape.Align;
        outline = OutlineOnPath(lines, path, &colour);
        frame = outline.boundingRect() | ColorGlyphRunsBox(log, colour);
        symmetric = shape.Path == TTextPathKind::Circle ||
                    (shape.Path == TTextPathKind::Arc && shape.PathSide == TTextPathSide::OverAndUnder);
    }
    outline = WarpOutline(outline, shape.Warp, shape.WarpAmount, frame);
    WarpColorGlyphs(colour, log, shape, frame);
    QRectF box = outline.boundingRect() | ColorGlyphRunsBox(log, colour);
    // Text without any ink, such as blanks alone, gets an empty outline and no width, but keeps
    // the block's height set above.
    if (box.isEmpty()) {
        geometry->Outline = QPainterPath();
        geometry->Width = 0;
        return geometry;
    }
    // Mirrors the larger reach on each axis about the origin: a box from -50 to 40 becomes -50 to
    // 50. A warped text keeps its actual box.
    if (symmetric && shape.Warp == TTextWarpKind::None) {
        const double halfWidth = std::max(std::abs(box.left()), std::abs(box.right()));
        const double halfHeight = std::max(std::abs(box.top()), std::abs(box.bottom()));
        box = QRectF(-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight);
    }
    // Rounding outwards to whole pixels before adding the room keeps the shift integral. A box
    // from -3.4 to 10.2 gives left = -4 - 2 = -6 and a width of 11 + 2 + 6 = 19, with the ink
    // starting at 2.6.
    const double left = std::floor(box.left()) - EdgeRoom;
    const double top = std::floor(box.top()) - EdgeRoom;
    geometry->Outline = outline.translated(-left, -top);
    for (TColorGlyphRun& run : colour)
        run.Place *= QTransform::fromTranslate(-left, -top);
    geometry->ColorGlyphs = std::move(colour);
    geometry->Width = int(std::ceil(box.right()) + EdgeRoom - left);
    geometry->Height = int(std::ceil(box.bottom()) + EdgeRoom - top);
    return geometry;
}

// The colour glyphs' shapes in the text's colour, their alpha as coverage,
// as a letter of that shape would be: the mask's colour layer (ArtMask.h)
// brings their own colours back when they keep them.
void PaintColorGlyphCoverage(QImage& target, int x, int y, const TLogFont& log, const std::vector<TColorGlyphRun>& runs,
                             const QColor& colour)
{
    if (runs.empty())
        return;
    TColorGlyphPicture picture = PaintColorGlyphRuns(log, x, y, runs, target.rect(), 1);
    if (picture.Pixels.isNull())
        return;
    RunOnToolkitThread([&] {
        {
            // SourceIn keeps the picture's alpha and replaces its colours with the text's. The
            // inner scope ends this painter before the picture is drawn onto the target.
            QPainter tint(&picture.Pixels);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(picture.Pixels.rect(), colour);
        }
        QPainter p(&target);
        p.drawImage(picture.At, picture.Pixels);
    });
}

} // namespace

std::shared_ptr<const TShapedGeometry> ShapeText(const TLogFont& log, const TString& text, const TArtTextShape& shape,
                                                 double lengthScale)
{
    // The last one built, for the measurements and bands that follow it.
    static std::mutex guard;
    static GeometryKey lastKey;
    static std::shared_ptr<const TShapedGeometry> last;
    GeometryKey key{log, text, shape, lengthScale};
    // Clearing the angles lets turned and upright text share one geometry, and makes the extent
    // independent of the rotation.
    key.Font.Escapement = 0;
    key.Font.Orientation = 0;
    {
        const std::lock_guard lock(guard);
        if (last && lastKey == key)
            return last;
    }
    // Built outside the lock, so a long build does not hold up other threads. Two threads missing
    // at once may both build; the later one stays cached, and the other's result lives on through
    // its shared pointer.
    std::shared_ptr<const TShapedGeometry> built = Build(key.Font, ToQString(text), shape, lengthScale);
    const std::lock_guard lock(guard);
    // The key is moved from here, so this has to come after Build has used its font.
    lastKey = std::move(key);
    last = built;
    return built;
}

TSize ShapedTextExtent(const TLogFont& log, const TString& text, const TArtTextShape& shape, double lengthScale)
{
    const std::shared_ptr<const TShapedGeometry> geometry = ShapeText(log, text, shape, lengthScale);
    return TSize{geometry->Width, geometry->Height};
}

void PaintShapedText(TCanvas& canvas, int x, int y, const TString& text, const TArtTextShape& shape,
                     double lengthScale, const std::function<void(const TRect&)>& prepare)
{
    QImage* target = canvas.Target();
    if (!target || target->isNull() || text.empty())
        return;
    const TLogFont& log = canvas.Font().LogFont();
    const std::shared_ptr<const TShapedGeometry> geometry = ShapeText(log, text, shape, lengthScale);
    const QColor colour = ToQColor(ColorToRGB(canvas.Font().Color()));
    // The whole surface is announced, not just the text's cell, and before the first pixel is
    // painted.
    if (prepare)
        prepare(Rect(0, 0, target->width(), target->height()));
    RunOnToolkitThread([&] {
        QPainter p(target);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.translate(x, y);
        // Escapement counts tenths of a degree anticlockwise while QPainter turns clockwise, hence
        // the sign: 900 becomes -90 degrees. Translating first makes (x, y) the pivot.
        if (log.Escapement != 0)
            p.rotate(-log.Escapement / 10.0);
        if (geometry->Outlined) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPath(geometry->Outline);
        } else {
            p.setPen(colour);
            PaintTextBlock(p, log, geometry->Block);
        }
    });
    // Comes after the block above has ended its painter, since a QImage takes one active painter
    // at a time and this call opens its own.
    if (geometry->Outlined)
        PaintColorGlyphCoverage(*target, x, y, log, geometry->ColorGlyphs, colour);
}

QPainterPath ShapedTextOutline(const TLogFont& log, const TString& text, const TArtTextShape& shape,
                               double lengthScale)
{
    const std::shared_ptr<const TShapedGeometry> geometry = ShapeText(log, text, shape, lengthScale);
    if (geometry->Outlined)
        return geometry->Outline;
    // Lines without path or warp have no stored outline, so it is made afresh on each call. Colour
    // glyphs are not part of either outline.
    return BlockOutline(geometry->Block, BlockClusters(log, geometry->Block));
}

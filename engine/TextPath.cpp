/*
 * Shapes a line of text as one straight Qt layout and then bends it cluster by cluster.
 * LineClusters cuts the line at grapheme boundaries, joins neighbours that share a glyph, and
 * gives clusters with their outline in baseline coordinates. OutlineOnPath takes those clusters
 * for a whole block, asks PlaceOnPath for the spot and turn of each cluster's middle, and moves
 * the outline there as a rigid piece. No state is kept between calls, but the font given to
 * LineClusters and the lengths in TPathGeometry must be in the same pixels.
 */
#include "engine/TextPath.h"

#include "platform/ColorGlyphs.h"
#include "platform/GlyphPlacement.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Equality compares index and exact position, so the same letter occurring twice in a line counts
// as two glyphs, while one glyph reported for two character ranges of the same layout counts as
// one.
struct PlacedGlyph {
    quint32 Index;
    QPointF Position;
    friend bool operator==(const PlacedGlyph&, const PlacedGlyph&) = default;
};

// Glyphs, Outlines and Advances run in parallel: entry i of each belongs to the same glyph, so
// anything added to one must be added to the others.
struct GlyphsOfRange {
    std::vector<PlacedGlyph> Glyphs;
    std::vector<QPainterPath> Outlines; // one for each glyph
    std::vector<double> Advances;
    bool Colour = false; // a colour font draws some of them
};

// Collects the glyphs that the laid-out line gives for a range of characters. Subtracting the
// baseline from y puts the baseline at 0, which the underline and the rotation on the path both
// rely on.
GlyphsOfRange GlyphsOf(const QTextLine& line, int from, int length, double baseline)
{
    GlyphsOfRange range;
    for (const QGlyphRun& run : line.glyphRuns(from, length)) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
        // A colour font's glyphs have no outline, and asking for one spoils
        // the face's cached bitmap metrics (its glyphs then paint nothing).
        const bool colour = !indexes.isEmpty() && IsColorFont(raw);
        range.Colour = range.Colour || colour;
        if (!colour)
            ClearGlyphPlacement(raw); // the outlines as a fresh thread loads them
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            const QPointF at(positions[i].x(), positions[i].y() - baseline);
            range.Glyphs.push_back(PlacedGlyph{indexes[i], at});
            // A colour glyph still gets an entry, an empty path, to keep the lists parallel. A
            // missing advance counts as 0 for the same reason.
            range.Outlines.push_back(colour ? QPainterPath() : raw.pathForGlyph(indexes[i]).translated(at));
            range.Advances.push_back(i < advances.size() ? advances[i].x() : 0.0);
        }
    }
    return range;
}

bool SharesAGlyph(const std::vector<PlacedGlyph>& a, const std::vector<PlacedGlyph>& b)
{
    return std::ranges::any_of(a, [&](const PlacedGlyph& g) { return std::ranges::find(b, g) != b.end(); });
}

// The underline and strike-out of the span, as the font draws them.
void AddLines(const QFont& font, TGlyphCluster& cluster)
{
    if (!font.underline() && !font.strikeOut())
        return;
    // Both line positions are distances from the baseline, the underline's downward and the
    // strike-out's upward, hence the minus sign for the latter. The thickness is held to at least
    // 1 pixel.
    const QFontMetricsF metrics(font);
    const double thickness = std::max(1.0, metrics.lineWidth());
    const double width = cluster.Right - cluster.Left;
    if (font.underline())
        cluster.Outline.addRect(cluster.Left, metrics.underlinePos(), width, thickness);
    if (font.strikeOut())
        cluster.Outline.addRect(cluster.Left, -metrics.strikeOutPos(), width, thickness);
}

} // namespace

// An empty line, or one the layout refuses, gives width 0 and no clusters.
TLineClusters LineClusters(const QFont& font, const QString& line)
{
    TLineClusters result;
    if (line.isEmpty())
        return result;
    QTextLayout layout(line, font);
    QTextOption option;
    // Without AlignAbsolute, Qt swaps left and right for right-to-left text, which would push its
    // glyphs to the far end of the huge line width set below.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (!textLine.isValid()) {
        layout.endLayout();
        return result;
    }
    // Setting the width is what makes Qt lay the line out, so the ascent and the natural width are
    // read after it.
    textLine.setLineWidth(1e9);
    textLine.setPosition(QPointF(0, 0));
    layout.endLayout();
    const double baseline = textLine.ascent();
    result.Width = textLine.naturalTextWidth();

    struct Pending {
        int First = 0;
        int End = 0;
        std::vector<PlacedGlyph> Glyphs;
        GlyphsOfRange Range;
    };
    std::vector<Pending> clusters;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    int from = 0;
    while (from < line.size()) {
        int to = int(graphemes.toNextBoundary());
        // The finder gives -1 when it has no further boundary; taking the rest of the line then
        // guarantees that the loop moves on and ends.
        if (to <= from)
            to = int(line.size());
        GlyphsOfRange range = GlyphsOf(textLine, from, to - from, baseline);
        // Comparing with the last cluster is enough to chain longer runs, because it grows with
        // each merge. If a font draws "ffi" as one glyph reported for all three letters, the
        // result is one cluster from 0 to 3.
        if (!clusters.empty() && SharesAGlyph(range.Glyphs, clusters.back().Glyphs)) {
            // A glyph of two ranges (a ligature, a conjunct): one cluster.
            Pending& last = clusters.back();
            last.End = to;
            last.Range.Colour = last.Range.Colour || range.Colour;
            for (std::size_t i = 0; i < range.Glyphs.size(); ++i)
                if (std::ranges::find(last.Glyphs, range.Glyphs[i]) == last.Glyphs.end()) {
                    last.Glyphs.push_back(range.Glyphs[i]);
                    last.Range.Glyphs.push_back(range.Glyphs[i]);
                    last.Range.Outlines.push_back(range.Outlines[i]);
                    last.Range.Advances.push_back(range.Advances[i]);
                }
        } else {
            // Braced initialisers are evaluated left to right, so the glyph list is copied before
            // the range is moved from.
            clusters.push_back(Pending{from, to, range.Glyphs, std::move(range)});
        }
        from = to;
    }
    for (Pending& pending : clusters) {
        // Characters without glyphs make no cluster; the others keep their positions, so any space
        // between them remains.
        if (pending.Range.Glyphs.empty())
            continue;
        TGlyphCluster cluster;
        cluster.FirstChar = pending.First;
        if (pending.Range.Colour)
            cluster.ColorText = line.mid(pending.First, pending.End - pending.First);
        // Starting values that the first glyph replaces; the check above makes sure there is one.
        cluster.Left = 1e300;
        cluster.Right = -1e300;
        // Visual order within the cluster, as the straight line has it.
        std::vector<std::size_t> order(pending.Range.Glyphs.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorts indexes rather than the glyphs themselves, which leaves the parallel lists in
        // step.
        std::ranges::stable_sort(order, {}, [&](std::size_t i) { return pending.Range.Glyphs[i].Position.x(); });
        for (std::size_t i : order) {
            const double x = pending.Range.Glyphs[i].Position.x();
            cluster.Left = std::min(cluster.Left, x);
            cluster.Right = std::max(cluster.Right, x + pending.Range.Advances[i]);
            cluster.Glyphs.push_back(pending.Range.Glyphs[i].Index);
            cluster.GlyphX.push_back(x);
            cluster.Outline.addPath(pending.Range.Outlines[i]);
        }
        // A negative advance could leave the right end before the left one; the span is then made
        // empty rather than negative.
        if (cluster.Right < cluster.Left)
            cluster.Right = cluster.Left;
        AddLines(font, cluster);
        result.Clusters.push_back(std::move(cluster));
    }
    // The clusters were gathered in logical order, which for right-to-left text is not left to
    // right. PlaceOnPath's clusterIndex counts in the sorted order.
    std::ranges::stable_sort(result.Clusters, {}, &TGlyphCluster::Left);
    return result;
}

// Turns a distance along the straight line into a point and an angle. On circles the angle is
// distance divided by radius; y grows downward, so the top of a circle is at -r.
TClusterPlace PlaceOnPath(const TPathGeometry& path, int index, double lineWidth, double blockWidth, double along,
                          int clusterIndex, int clusterCount)
{
    const double step = path.LineStep;
    // Clockwise round a circle of radius r, from the top at angle 0.
    const auto over = [](double r, double angle) {
        return TClusterPlace{r * std::sin(angle), -r * std::cos(angle), angle};
    };
    // Left to right along the bottom, the letters' tops toward the centre.
    const auto under = [](double r, double angle) {
        return TClusterPlace{r * std::sin(angle), r * std::cos(angle), -angle};
    };
    switch (path.Kind) {
    case TTextPathKind::Arc: {
        const bool isUnder = path.Side == TTextPathSide::Under || (path.Side == TTextPathSide::OverAndUnder && index > 0);
        const int ring = path.Side == TTextPathSide::OverAndUnder && index > 0 ? index - 1 : index;
        // Measured from the line's middle, so each line is centred on the top or bottom of its arc
        // and Align has no effect here.
        const double s = along - lineWidth / 2;
        if (!isUnder) {
            const double r = std::max(1.0, path.Radius - ring * step);
            return over(r, s / r);
        }
        // Letter tops face the centre here, so the baseline lies one ascent outside the radius and
        // further lines move outward.
        const double r = std::max(1.0, path.Radius + path.Ascent + ring * step);
        return under(r, s / r);
    }
    case TTextPathKind::Circle: {
        const double r = std::max(1.0, path.Radius - index * step);
        // The clusters share what the circle has beyond the line, so the ring closes.
        const double gap = clusterCount > 0 ? (2 * std::numbers::pi * r - lineWidth) / clusterCount : 0;
        const double s = along + gap * (clusterIndex + 0.5);
        return over(r, path.StartAngle + s / r);
    }
    case TTextPathKind::Wave:
    case TTextPathKind::None:
        break;
    }
    // Left and Justify both keep a lead of 0.
    double lead = 0;
    if (path.Align == TTextAlign::Centre)
        lead = std::floor((blockWidth - lineWidth) / 2);
    else if (path.Align == TTextAlign::Right)
        lead = blockWidth - lineWidth;
    const double x = lead + along;
    const double k = 2 * std::numbers::pi / std::max(1.0, path.WaveLength);
    // The turn is the arctangent of the wave's slope. With amplitude 20 and wavelength 200, x = 50
    // gives y = 20 below the line's level and no turn, while x = 0 gives a turn of about 0.56
    // radians.
    const double y = index * step + path.Amplitude * std::sin(k * x);
    return TClusterPlace{x, y, std::atan(path.Amplitude * k * std::cos(k * x))};
}

QPainterPath OutlineOnPath(const std::vector<TLineClusters>& lines, const TPathGeometry& path,
                           std::vector<TColorGlyphRun>* colour)
{
    // The widest line sets the block width, so it must be known before any line is aligned.
    double blockWidth = 0;
    for (const TLineClusters& line : lines)
        blockWidth = std::max(blockWidth, line.Width);
    QPainterPath outline;
    // Overlapping clusters and underlines stay filled; the default odd-even rule would cut holes
    // where they cross.
    outline.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TLineClusters& line = lines[i];
        const int count = int(line.Clusters.size());
        for (int c = 0; c < count; ++c) {
            const TGlyphCluster& cluster = line.Clusters[std::size_t(c)];
            const double middle = (cluster.Left + cluster.Right) / 2;
            const TClusterPlace place =
                PlaceOnPath(path, int(i), line.Width, blockWidth, middle, c, count);
            // QTransform applies the last call first: the cluster's middle moves to the origin, is
            // turned there, and then goes to its place. Another order would swing the cluster
            // around the wrong point.
            QTransform onPath;
            onPath.translate(place.X, place.Y);
            onPath.rotateRadians(place.Turn);
            onPath.translate(-middle, 0);
            outline.addPath(onPath.map(cluster.Outline));
            // Colour text is laid out from x = 0, so it is first shifted to the cluster's left
            // edge and then follows the same transform as the outline.
            if (colour && !cluster.ColorText.isEmpty())
                colour->push_back({cluster.ColorText, QTransform::fromTranslate(cluster.Left, 0) * onPath});
        }
    }
    return outline;
}

#include "platform/GlyphClusters.h"

#include "platform/ColorGlyphs.h"
#include "platform/GlyphPlacement.h"
#include "platform/ParallelPaint.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {
// The toolkit draws glyphs under 64 pixels from its cache, one by one; well
// above that every glyph is filled as a path. Only those texts are cut.
constexpr double SmallestClusteredPixelSize = 128;
// How far from the device a line may reach and still be cut: lines of the
// longest text at the largest size, starting more than a million pixels off
// the image, upright and turned, were checked to give drawText's pixels.
// Beyond that the line is left to drawText, whose rasteriser may clip such a
// path first.
constexpr double CoordinateLimit = 1 << 20;
// The longest text the program takes is 2047 characters. A longer line is
// left to drawText before it is laid out: the layout cuts such a line into
// several runs, which drawText fills one after the other.
constexpr qsizetype LongestClusteredText = 2047;
// Anti-aliasing reaches one pixel beyond an outline's box; two keep the
// clusters apart whatever the rounding.
constexpr double EdgeMargin = 2;

// Where the glyphs' boxes are compared. Under a turn (with or without a
// uniform scale) the boxes are kept in the text's own frame, where a turned
// line's glyphs stand apart as they do upright, and the margin shrinks by
// the scale; under any other transform, in device pixels, where a box holds
// every pixel its glyph reaches.
struct BoxFrame {
    bool TextFrame = false;
    double Margin = EdgeMargin;
};

BoxFrame FrameFor(const QTransform& t)
{
    if (t.type() >= QTransform::TxProject)
        return BoxFrame{};
    const double scale = std::hypot(t.m11(), t.m12());
    const double tolerance = 1e-9 * scale;
    const bool turn = std::abs(t.m11() - t.m22()) <= tolerance && std::abs(t.m12() + t.m21()) <= tolerance;
    const bool mirroredTurn = std::abs(t.m11() + t.m22()) <= tolerance && std::abs(t.m12() - t.m21()) <= tolerance;
    if (scale <= 0 || !(turn || mirroredTurn))
        return BoxFrame{};
    return BoxFrame{true, EdgeMargin / scale};
}

// The outline boxes of the glyphs of one font, kept between paintings: a
// text painted band by band asks for the same glyphs once a band, and each
// outline costs a glyph load. Shared by every painting thread.
class OutlineBoxes {
public:
    // The box of each glyph's outline (empty for a blank), at the origin.
    std::vector<QRectF> Of(const QRawFont& raw, const QString& fontKey, const QList<quint32>& glyphs)
    {
        std::vector<QRectF> boxes(static_cast<std::size_t>(glyphs.size()));
        std::vector<qsizetype> missing;
        {
            const std::lock_guard lock(FLock);
            const auto font = FBoxes.find(fontKey);
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                if (font != FBoxes.end())
                    if (const auto box = font->second.find(glyphs[i]); box != font->second.end()) {
                        boxes[std::size_t(i)] = box->second;
                        continue;
                    }
                missing.push_back(i);
            }
        }
        if (missing.empty())
            return boxes;
        ClearGlyphPlacement(raw); // the outlines as a fresh thread loads them
        for (const qsizetype i : missing)
            boxes[std::size_t(i)] = raw.pathForGlyph(glyphs[i]).controlPointRect();
        const std::lock_guard lock(FLock);
        if (FBoxes.size() >= MaxFonts && !FBoxes.contains(fontKey))
            FBoxes.clear();
        auto& font = FBoxes[fontKey];
        for (const qsizetype i : missing)
            font.emplace(glyphs[i], boxes[std::size_t(i)]);
        return boxes;
    }

private:
    static constexpr std::size_t MaxFonts = 16;
    std::mutex FLock;
    std::map<QString, std::unordered_map<quint32, QRectF>> FBoxes;
};

// Left-to-right text without controls: what a one-line layout and drawText
// place alike.
bool PlainLeftToRight(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDF:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

class Clusters {
public:
    explicit Clusters(int count)
        : FParent(static_cast<std::size_t>(count))
    {
        std::iota(FParent.begin(), FParent.end(), 0);
    }
    int Root(int i)
    {
        while (FParent[std::size_t(i)] != i)
            i = FParent[std::size_t(i)] = FParent[std::size_t(FParent[std::size_t(i)])];
        return i;
    }
    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        // The lower glyph index stays the root, so clusters keep text order.
        if (a != b)
            FParent[std::size_t(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int> FParent;
};

// Joins every two glyphs whose boxes meet: a sweep from left to right over
// the boxes that are still open.
void JoinTouching(const std::vector<QRectF>& boxes, Clusters& clusters)
{
    std::vector<int> order;
    for (int i = 0; i < int(boxes.size()); ++i)
        if (!boxes[std::size_t(i)].isNull())
            order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return boxes[std::size_t(a)].left() < boxes[std::size_t(b)].left(); });
    std::vector<int> open;
    for (const int i : order) {
        const QRectF& box = boxes[std::size_t(i)];
        std::erase_if(open, [&](int j) { return boxes[std::size_t(j)].right() < box.left(); });
        for (const int j : open)
            if (boxes[std::size_t(j)].intersects(box))
                clusters.Join(i, j);
        open.push_back(i);
    }
}
} // namespace

namespace {
// What makes the outlines of a run's font (a fallback font's too).
QString RawFontKey(const QRawFont& raw, const QPaintDevice* device)
{
    return raw.familyName() + QLatin1Char('/') + raw.styleName() + QLatin1Char('/') +
           QString::number(raw.pixelSize(), 'g', 17) + QLatin1Char('/') + QString::number(raw.weight()) +
           QLatin1Char('/') + QString::number(int(raw.style())) + QLatin1Char('/') +
           QString::number(int(raw.hintingPreference())) + QLatin1Char('/') +
           QString::number(device ? device->logicalDpiX() : 0) + QLatin1Char('x') +
           QString::number(device ? device->logicalDpiY() : 0);
}
} // namespace

namespace {
// The line as drawText lays it out, when it is one the clusters can paint:
// one run of glyphs for each font it is drawn in (the chosen one and the
// fallbacks), which drawText fills one after the other.
struct LaidOutLine {
    std::vector<QGlyphRun> Runs;
    // Every glyph of the line, run after run: its run and its place in it.
    std::vector<std::pair<int, qsizetype>> Glyphs;
    QPointF Origin; // where the glyph positions are measured from
};

std::optional<LaidOutLine> LayOut(QPainter& painter, const QString& text, const QPointF& baseline)
{
    const QFont font = painter.font();
    if (text.size() > LongestClusteredText || font.underline() || font.strikeOut() || font.overline() ||
        !PlainLeftToRight(text))
        return std::nullopt;
    QTextLayout layout(text, font, painter.device());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return std::nullopt;
    LaidOutLine laid;
    for (const QGlyphRun& run : line.glyphRuns())
        laid.Runs.push_back(run);
    if (laid.Runs.empty())
        return std::nullopt;
    for (int r = 0; r < int(laid.Runs.size()); ++r) {
        const QGlyphRun& run = laid.Runs[std::size_t(r)];
        // Colour glyphs are pictures, not outlines, which drawText blends
        // otherwise when they are drawn apart; a line with them is left to it.
        if (run.rawFont().pixelSize() < SmallestClusteredPixelSize ||
            run.glyphIndexes().size() != run.positions().size() || IsColorFont(run.rawFont()))
            return std::nullopt;
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
            laid.Glyphs.emplace_back(r, i);
    }
    // The layout puts the baseline at the line's ascent.
    laid.Origin = baseline - QPointF(0, line.ascent());
    return laid;
}

// Each glyph's box in the frame, with its margin; null for a blank.
std::vector<QRectF> GlyphBoxes(const LaidOutLine& line, const std::vector<QRectF>& outlines,
                               const QTransform& toDevice, const BoxFrame& frame)
{
    std::vector<QRectF> boxes(outlines.size());
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        if (outlines[i].isEmpty())
            continue; // nothing to fill
        const auto [run, at] = line.Glyphs[i];
        const QRectF placed = outlines[i].translated(line.Runs[std::size_t(run)].positions()[at] + line.Origin);
        boxes[i] = (frame.TextFrame ? placed : toDevice.mapRect(placed))
                       .adjusted(-frame.Margin, -frame.Margin, frame.Margin, frame.Margin);
    }
    return boxes;
}


struct Cluster {
    std::vector<int> Glyphs; // in text order
    QRectF OnDevice;         // every device pixel it can touch lies inside
};

// The clusters of touching glyphs, in the order of their first glyphs.
std::vector<Cluster> Gather(const std::vector<QRectF>& boxes, const QTransform& toDevice, const BoxFrame& frame)
{
    const int count = int(boxes.size());
    Clusters clusters(count);
    JoinTouching(boxes, clusters);
    std::vector<int> slot(boxes.size(), -1);
    std::vector<QRectF> reach;
    std::vector<Cluster> gathered;
    for (int i = 0; i < count; ++i) {
        if (boxes[std::size_t(i)].isNull())
            continue;
        int& at = slot[std::size_t(clusters.Root(i))];
        if (at < 0) {
            at = int(gathered.size());
            gathered.emplace_back();
            reach.emplace_back();
        }
        gathered[std::size_t(at)].Glyphs.push_back(i);
        reach[std::size_t(at)] |= boxes[std::size_t(i)];
    }
    for (std::size_t k = 0; k < gathered.size(); ++k)
        gathered[k].OnDevice = frame.TextFrame ? toDevice.mapRect(reach[k]) : reach[k];
    return gathered;
}

bool WithinCheckedReach(const QRectF& r)
{
    return r.left() >= -CoordinateLimit && r.top() >= -CoordinateLimit && r.right() <= CoordinateLimit &&
           r.bottom() <= CoordinateLimit;
}
} // namespace

namespace {
// Filling pieces of a large line on other threads pays once they cover this
// many device pixels each, about what a thread fills in a tenth of a
// millisecond.
constexpr double SmallestSharedArea = 256 * 1024;

// Where each group of clusters starts in `painted`, and its end: runs of
// neighbouring clusters of about equal area on the surface, as many as the
// toolkit's pool has threads and the area pays for (one group when not).
std::vector<std::size_t> ClusterGroups(const std::vector<const Cluster*>& painted, const QRectF& surface)
{
    std::vector<double> areas;
    double total = 0;
    for (const Cluster* cluster : painted) {
        const QRectF on = cluster->OnDevice & surface;
        areas.push_back(on.width() * on.height());
        total += areas.back();
    }
    const int threads = std::max(QThreadPool::globalInstance()->maxThreadCount(), 1);
    const int groups = int(std::clamp<double>(std::min<double>(threads, total / SmallestSharedArea), 1,
                                              double(std::max<std::size_t>(painted.size(), 1))));
    std::vector<std::size_t> starts{0};
    double filled = 0;
    for (std::size_t i = 0; i < painted.size(); ++i) {
        filled += areas[i];
        if (int(starts.size()) < groups && filled >= total * double(starts.size()) / groups && i + 1 < painted.size())
            starts.push_back(i + 1);
    }
    starts.push_back(painted.size());
    return starts;
}
} // namespace

bool PaintGlyphClusters(QPainter& painter, const QString& text, const QPointF& baseline,
                        const std::function<void(const QRect&)>& beforePainting)
{
    const std::optional<LaidOutLine> line = LayOut(painter, text, baseline);
    if (!line)
        return false;
    static OutlineBoxes outlineBoxes;
    const QTransform toDevice = painter.combinedTransform();
    const BoxFrame frame = FrameFor(toDevice);
    std::vector<QRectF> outlines;
    outlines.reserve(line->Glyphs.size());
    for (const QGlyphRun& run : line->Runs) {
        const std::vector<QRectF> boxes =
            outlineBoxes.Of(run.rawFont(), RawFontKey(run.rawFont(), painter.device()), run.glyphIndexes());
        outlines.insert(outlines.end(), boxes.begin(), boxes.end());
    }
    const std::vector<QRectF> boxes = GlyphBoxes(*line, outlines, toDevice, frame);
    const std::vector<Cluster> clusters = Gather(boxes, toDevice, frame);
    QRectF all;
    for (const Cluster& cluster : clusters)
        all |= cluster.OnDevice;
    if (!WithinCheckedReach(all))
        return false;

    // Clusters that miss the surface are not filled.
    const QRectF target(0, 0, painter.device()->width(), painter.device()->height());
    std::vector<const Cluster*> painted;
    QRectF reach;
    for (const Cluster& cluster : clusters)
        if (cluster.OnDevice.intersects(target)) {
            painted.push_back(&cluster);
            reach |= cluster.OnDevice;
        }
    if (beforePainting)
        beforePainting(reach.toAlignedRect() & target.toAlignedRect());
    const auto paintCluster = [&](QPainter& into, const Cluster* cluster) {
        // drawText fills a line in several fonts stretch by stretch, from
        // left to right, each stretch of one font's glyphs as one fill: the
        // cluster's glyphs are filled so, in the order of their pen positions.
        std::vector<int> order = cluster->Glyphs;
        const auto penX = [&](int i) {
            const auto [run, at] = line->Glyphs[std::size_t(i)];
            return line->Runs[std::size_t(run)].positions()[at].x();
        };
        if (line->Runs.size() > 1)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return penX(a) < penX(b); });
        for (std::size_t from = 0; from < order.size();) {
            const int run = line->Glyphs[std::size_t(order[from])].first;
            const QGlyphRun& source = line->Runs[std::size_t(run)];
            QList<quint32> glyphs;
            QList<QPointF> positions;
            for (; from < order.size() && line->Glyphs[std::size_t(order[from])].first == run; ++from) {
                const qsizetype at = line->Glyphs[std::size_t(order[from])].second;
                glyphs.append(source.glyphIndexes()[at]);
                positions.append(source.positions()[at]);
            }
            QGlyphRun part;
            part.setRawFont(source.rawFont());
            part.setGlyphIndexes(glyphs);
            part.setPositions(positions);
            into.drawGlyphRun(line->Origin, part);
        }
    };
    // The outlines as a thread that drew no cached glyph loads them; the parts
    // painted on other threads load them from this thread's faces too.
    for (const QGlyphRun& run : line->Runs)
        ClearGlyphPlacement(run.rawFont());
    // The clusters share no pixel: groups of them are filled at once (ParallelPaint.h).
    const std::vector<std::size_t> groupStarts = ClusterGroups(painted, reach & target);
    PaintPartsAtOnce(painter, int(groupStarts.size()) - 1, [&](QPainter& into, int group) {
        for (std::size_t i = groupStarts[std::size_t(group)]; i < groupStarts[std::size_t(group) + 1]; ++i)
            paintCluster(into, painted[i]);
    });
    return true;
}

std::optional<QPointF> GlyphsReachingStart(const QFont& font, QPaintDevice* device, const QTransform& toDevice,
                                           const QString& text, const QPointF& baseline, const QRectF& area)
{
    static OutlineBoxes outlineBoxes;
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return std::nullopt;
    // The layout puts the baseline at the line's ascent.
    const QPointF origin = baseline - QPointF(0, line.ascent());
    std::optional<QPointF> start;
    const auto reaches = [&](const QRectF& inText) {
        const QRectF box = toDevice.mapRect(inText).adjusted(-EdgeMargin, -EdgeMargin, EdgeMargin, EdgeMargin);
        if (!box.intersects(area))
            return;
        start = start ? QPointF(std::min(start->x(), box.left()), std::min(start->y(), box.top())) : box.topLeft();
    };
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.size() != positions.size())
            continue; // not a run of placed glyphs
        const std::vector<QRectF> outlines = outlineBoxes.Of(run.rawFont(), RawFontKey(run.rawFont(), device), glyphs);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF& outline = outlines[std::size_t(i)];
            if (outline.isEmpty())
                continue; // nothing painted
            // The box holds the pen position too, from which the glyph is placed.
            const QPointF pen = positions[i] + origin;
            const QRectF placed = outline.translated(pen);
            reaches(QRectF(QPointF(std::min(placed.left(), pen.x()), std::min(placed.top(), pen.y())),
                           QPointF(std::max(placed.right(), pen.x()), std::max(placed.bottom(), pen.y()))));
        }
    }
    return start;
}

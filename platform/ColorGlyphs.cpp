#include "platform/ColorGlyphs.h"

#include "platform/QtBridge.h"
#include "platform/ShapedText.h"
#include "platform/ToolkitThread.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <cmath>
#include <mutex>
#include <vector>

// The answer depends only on the face, so it is kept per face; the small
// location tables are asked, not the bitmaps themselves.
bool IsColorFont(const QRawFont& raw)
{
    static std::mutex lock;
    static QHash<QString, bool> known;
    const QString key = raw.familyName() + QLatin1Char('/') + raw.styleName();
    {
        const std::lock_guard guard(lock);
        if (const auto found = known.constFind(key); found != known.cend())
            return *found;
    }
    const bool colour = !raw.fontTable("CBLC").isEmpty() || !raw.fontTable("COLR").isEmpty();
    const std::lock_guard guard(lock);
    known.insert(key, colour);
    return colour;
}

namespace {

struct TLaidOutColor {
    std::vector<QGlyphRun> Runs; // the colour fonts' runs
    std::vector<QTransform> Places; // each run's own placement, when runs are placed one by one
    QPointF Origin;              // where the layout's positions are measured from
    QTransform ToDevice;         // the text's frame to device pixels
};

// The line laid out as TextOut lays it out (QTextLayout, as GlyphClusters.cpp
// checks against drawText), keeping only the colour runs.
TLaidOutColor LayOutLine(const TLogFont& log, const TString& text, double wordSpacing = 0)
{
    TLaidOutColor laid;
    if (text.empty())
        return laid;
    QFont font = QFontFromLogFont(log);
    if (wordSpacing != 0)
        font.setWordSpacing(font.wordSpacing() + wordSpacing);
    const QImage device(1, 1, QImage::Format_Grayscale8); // the raster's resolution
    QTextLayout layout(ToQString(text), font, const_cast<QImage*>(&device));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return laid;
    for (const QGlyphRun& run : line.glyphRuns())
        if (IsColorFont(run.rawFont()))
            laid.Runs.push_back(run);
    // TextOut's baseline is at the font's ascent; the layout's at the line's.
    laid.Origin = QPointF(0, QFontMetrics(font).ascent() - line.ascent());
    return laid;
}

// A shaped line's colour glyphs: those of the stretches the toolkit draws,
// each laid out alone at its pen position.
void LayOutShapedColorRuns(const TLogFont& log, const TString& text, TLaidOutColor& laid)
{
    const TShapedLine shaped = ShapeLine(log, ToQString(text));
    if (!shaped.Valid)
        return; // laid out by the toolkit, as painted
    laid.Runs.clear();
    for (const TShapedLine::Fallback& stretch : shaped.Fallbacks) {
        TLaidOutColor part = LayOutLine(log, FromQString(stretch.Text));
        for (QGlyphRun& run : part.Runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p += QPointF(stretch.X, 0) + part.Origin - laid.Origin;
            run.setPositions(positions);
            laid.Runs.push_back(run);
        }
    }
}

TLaidOutColor LayOutColorRuns(const TLogFont& log, int x, int y, const TString& text, double wordSpacing = 0)
{
    TLaidOutColor laid = LayOutLine(log, text, wordSpacing);
    if (log.Features.Any() && !laid.Runs.empty())
        LayOutShapedColorRuns(log, text, laid);
    laid.ToDevice.translate(x, y);
    if (log.Escapement != 0)
        laid.ToDevice.rotate(-log.Escapement / 10.0);
    return laid;
}

int FloorTo(int v, int step) { return int(std::floor(double(v) / step)) * step; }
int CeilTo(int v, int step) { return int(std::ceil(double(v) / step)) * step; }
} // namespace

bool HasColorGlyphs(const TLogFont& log, const TString& text)
{
    return !LayOutColorRuns(log, 0, 0, text).Runs.empty();
}

namespace {
QRectF RunBox(const QGlyphRun& run)
{
    QRectF box;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
        box |= run.rawFont().boundingRect(glyphs[i]).translated(positions[i]);
    return box;
}

TColorGlyphPicture PaintLaidOut(const TLaidOutColor& laid, const QRect& clip, int align)
{
    if (laid.Runs.empty())
        return {};
    align = std::max(align, 1);
    // Every pixel a colour glyph can touch, with one for the edges' smoothing.
    const auto placeOf = [&](std::size_t i) {
        return QTransform::fromTranslate(laid.Origin.x(), laid.Origin.y()) *
               (i < laid.Places.size() ? laid.Places[i] : QTransform());
    };
    QRectF reach;
    for (std::size_t r = 0; r < laid.Runs.size(); ++r)
        reach |= placeOf(r).mapRect(RunBox(laid.Runs[r]));
    QRect box = laid.ToDevice.mapRect(reach).toAlignedRect().adjusted(-1, -1, 1, 1) & clip;
    if (box.isEmpty())
        return {};
    box.setCoords(FloorTo(box.left(), align), FloorTo(box.top(), align), CeilTo(box.right() + 1, align) - 1,
                  CeilTo(box.bottom() + 1, align) - 1);

    TColorGlyphPicture picture{QImage(box.size(), QImage::Format_ARGB32_Premultiplied), box.topLeft()};
    picture.Pixels.fill(Qt::transparent);
    RunOnToolkitThread([&] {
        QPainter painter(&picture.Pixels);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setPen(Qt::white); // what a colour layer may take from the text: nothing here
        painter.translate(-box.left(), -box.top());
        painter.setTransform(laid.ToDevice, true);
        const QTransform frame = painter.transform();
        for (std::size_t r = 0; r < laid.Runs.size(); ++r) {
            if (r < laid.Places.size())
                painter.setTransform(laid.Places[r] * frame);
            painter.drawGlyphRun(laid.Origin, laid.Runs[r]);
        }
    });
    return picture;
}
} // namespace

TColorGlyphPicture PaintColorGlyphs(const TLogFont& log, int x, int y, const TString& text, const QRect& clip,
                                    int align)
{
    return PaintLaidOut(LayOutColorRuns(log, x, y, text), clip, align);
}

TColorGlyphPicture PaintColorGlyphLines(const TLogFont& log, int x, int y, const std::vector<TColorGlyphLine>& lines,
                                        const QRect& clip, int align)
{
    // Every line's runs, moved from its own origin to its baseline's place.
    TLaidOutColor all = LayOutColorRuns(log, x, y, TString());
    for (const TColorGlyphLine& line : lines) {
        TLaidOutColor one = LayOutColorRuns(log, 0, 0, FromQString(line.Text), line.WordSpacing);
        // The line's origin puts its baseline at the font's ascent.
        const QPointF shift = line.Baseline - QPointF(0, QFontMetrics(QFontFromLogFont(log)).ascent());
        for (QGlyphRun& run : one.Runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p += one.Origin + shift;
            run.setPositions(positions);
            all.Runs.push_back(run);
        }
    }
    all.Origin = QPointF(0, 0);
    return PaintLaidOut(all, clip, align);
}

namespace {
// Each stretch's colour runs, their baseline's start at its origin, and the
// stretch's placement for every run.
TLaidOutColor LayOutPlacedRuns(const TLogFont& log, int x, int y, const std::vector<TColorGlyphRun>& runs)
{
    TLaidOutColor all = LayOutColorRuns(log, x, y, TString());
    const double ascent = QFontMetrics(QFontFromLogFont(log)).ascent();
    for (const TColorGlyphRun& stretch : runs) {
        TLaidOutColor one = LayOutColorRuns(log, 0, 0, FromQString(stretch.Text));
        for (QGlyphRun& run : one.Runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p += one.Origin - QPointF(0, ascent);
            run.setPositions(positions);
            all.Runs.push_back(run);
            all.Places.push_back(stretch.Place);
        }
    }
    all.Origin = QPointF(0, 0);
    return all;
}
} // namespace

TColorGlyphPicture PaintColorGlyphRuns(const TLogFont& log, int x, int y, const std::vector<TColorGlyphRun>& runs,
                                       const QRect& clip, int align)
{
    if (runs.empty())
        return {};
    return PaintLaidOut(LayOutPlacedRuns(log, x, y, runs), clip, align);
}

QRectF ColorGlyphRunsBox(const TLogFont& log, const std::vector<TColorGlyphRun>& runs)
{
    QRectF box;
    if (runs.empty())
        return box;
    const TLaidOutColor laid = LayOutPlacedRuns(log, 0, 0, runs);
    for (std::size_t r = 0; r < laid.Runs.size(); ++r)
        box |= laid.Places[r].mapRect(RunBox(laid.Runs[r]));
    return box;
}

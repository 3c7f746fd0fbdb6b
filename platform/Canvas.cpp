/*
 * Draws fills, text, copied blocks and graphics on a QImage that the canvas only points to. Fills
 * and block copies clip to the surfaces first and then write rows directly where the format
 * allows, leaving other formats to a QPainter. Text goes through the toolkit thread and tries
 * three ways in turn: shaped lines for fonts with features, then glyph clusters, then Qt's plain
 * drawText. Brush and font are state read at each call, so they must be set before it.
 */
#include "platform/Graphics.h"

#include "platform/GlyphClusters.h"
#include "platform/GlyphPlacement.h"
#include "platform/QtBridge.h"
#include "platform/ShapedText.h"
#include "platform/ToolkitThread.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// The target is not owned and must outlive the canvas. With a null target, or a null image in it,
// the drawing calls do nothing.
TCanvas::TCanvas(QImage* target)
    : FTarget(target)
{
}

void TCanvas::FillRect(const TRect& rect)
{
    if (!FTarget || FTarget->isNull())
        return;
    // Clipped here because the row writes below have no bounds check of their own.
    const QRect r = ToQRect(rect).intersected(FTarget->rect());
    if (r.isEmpty())
        return;
    // Only the brush's colour is used; its style is left to callers to test, as TBitmap::SetSize
    // does.
    const TColor c = ColorToRGB(FBrush.Color);
    switch (FTarget->format()) {
    case QImage::Format_BGR888: {
        // The first row is laid out pixel by pixel (one byte value at once
        // for a grey), then copied into the others whole.
        const std::uint8_t px[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
        const std::size_t bytes = std::size_t(r.width()) * 3;
        std::uint8_t* first = FTarget->scanLine(r.top()) + std::size_t(r.left()) * 3;
        if (px[0] == px[1] && px[1] == px[2]) {
            std::memset(first, px[0], bytes);
        } else {
            std::memcpy(first, px, 3);
            // The filled part doubles each time and never overlaps its copy: for 5 pixels (15
            // bytes) it grows 3, 6, 12, and the last step copies just the 3 bytes left.
            for (std::size_t done = 3; done < bytes; done *= 2)
                std::memcpy(first + done, first, std::min(done, bytes - done));
        }
        for (int y = r.top() + 1; y <= r.bottom(); ++y)
            std::memcpy(FTarget->scanLine(y) + std::size_t(r.left()) * 3, first, bytes);
        break;
    }
    case QImage::Format_Grayscale8: {
        const int grey = qGray(GetRValue(c), GetGValue(c), GetBValue(c));
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(FTarget->scanLine(y) + r.left(), grey, size_t(r.width()));
        break;
    }
    default: {
        QPainter p(FTarget);
        // Source mode overwrites what is there, alpha included, as the direct writes above do.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, ToQColor(c));
    }
    }
}

TSize TCanvas::TextExtent(const TString& text) const
{
    return MeasureTextExtent(FFont.LogFont(), text);
}

std::optional<TPoint> TCanvas::TextReachStart(int x, int y, const TString& text, const TRect& area) const
{
    // A shaped line's glyphs are not the toolkit's: no lead is asked for.
    if (text.empty() || (FFont.LogFont().Features.Any() && ShapeLine(FFont.LogFont(), ToQString(text)).Valid))
        return std::nullopt;
    const TLogFont& log = FFont.LogFont();
    const QFont font = QFontFromLogFont(log);
    // The transform and baseline TextOut paints with.
    QTransform toDevice;
    // Must stay in step with TextOut, or the answer is for text painted somewhere else. Escapement
    // is in tenths of a degree: 900 becomes a turn of -90.
    toDevice.translate(x, y);
    if (log.Escapement != 0)
        toDevice.rotate(-log.Escapement / 10.0);
    const std::optional<QPointF> start = GlyphsReachingStart(font, FTarget, toDevice, ToQString(text),
                                                             QPointF(0, QFontMetrics(font).ascent()), ToQRect(area));
    if (!start)
        return std::nullopt;
    // Rounds down, so -0.5 gives -1 and the point never lies past the true start. Clamped before
    // the cast, since converting a double outside the range of int32 is undefined.
    const auto whole = [](double v) {
        return std::int32_t(std::clamp(std::floor(v), double(std::numeric_limits<std::int32_t>::min()),
                                       double(std::numeric_limits<std::int32_t>::max())));
    };
    return TPoint{whole(start->x()), whole(start->y())};
}

void TCanvas::TextOut(int x, int y, const TString& text) { TextOut(x, y, text, {}); }

// Calls prepare before pixels are painted, with the area about to be touched, or the whole target
// where that area is not worked out. The point x, y is the top left of the text cell; the baseline
// lies the font's ascent below it.
void TCanvas::TextOut(int x, int y, const TString& text, const std::function<void(const TRect&)>& prepare)
{
    if (!FTarget || FTarget->isNull() || text.empty())
        return;
    const TLogFont& log = FFont.LogFont();
    const QFont font = QFontFromLogFont(log);
    const QFontMetrics metrics(font);
    const QString qtext = ToQString(text);
    // An opaque cell is painted whole; otherwise only what the glyphs reach.
    const bool opaque = FBrush.Style == bsSolid;
    const auto prepareAll = [&] {
        if (prepare)
            prepare(Rect(0, 0, FTarget->width(), FTarget->height()));
    };
    // With an opaque brush prepare has already had the whole target before the cell was filled, so
    // it is not called again.
    const auto prepareReach = [&](const QRect& reach) {
        if (prepare && !opaque)
            prepare(ToTRect(reach));
    };

    // The lambda holds locals by reference, so it has to finish before TextOut returns.
    RunOnToolkitThread([&] {
        QPainter p(FTarget);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.translate(x, y);
        // Escapement is counter-clockwise on the screen; Qt turns clockwise.
        if (log.Escapement != 0)
            p.rotate(-log.Escapement / 10.0);
        if (opaque) {
            prepareAll();
            // Painted after the turn is set, so the cell rotates with its text.
            const QRect cell(0, 0, metrics.horizontalAdvance(qtext), metrics.ascent() + metrics.descent());
            p.fillRect(cell, ToQColor(ColorToRGB(FBrush.Color)));
        }
        p.setFont(font);
        p.setPen(ToQColor(ColorToRGB(FFont.Color())));
        // OpenType features and axes: shaped here, as the toolkit cannot.
        if (log.Features.Any()) {
            if (const TShapedLine shaped = ShapeLine(log, qtext); shaped.Valid) {
                if (!opaque)
                    prepareAll();
                PaintShapedLine(p, log, shaped, QPointF(0, metrics.ascent()));
                // Leaves only the lambda. A line that could not be shaped falls through to the
                // ways below, without its features.
                return;
            }
        }
        if (!PaintGlyphClusters(p, qtext, QPointF(0, metrics.ascent()), prepareReach)) {
            if (!opaque)
                prepareAll();
            if (FilledAsPaths(font, p.combinedTransform()))
                ClearGlyphPlacement(font, FTarget, qtext); // GlyphPlacement.h
            p.drawText(QPoint(0, metrics.ascent()), qtext);
        }
    });
}

void BitBlt(TCanvas& dest, int destX, int destY, int width, int height, const TCanvas& source, int srcX, int srcY)
{
    QImage* d = dest.Target();
    const QImage* s = source.Target();
    if (!d || !s || d->isNull() || s->isNull() || width <= 0 || height <= 0)
        return;
    // Clip the source rectangle to the source, moving the destination with it,
    // then the destination to the destination surface. 64-bit, so that no
    // coordinate an int can hold overflows on the way.
    std::int64_t x = destX, y = destY, w = width, h = height, sx = srcX, sy = srcY;
    // Example across: destX 5, width 10, srcX -3, a source 4 wide and a target 10 wide. This gives
    // x 8, w 7, sx 0; the source then limits w to 4 and the target to 2, so source columns 0-1
    // land on 8-9.
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    w = std::min<std::int64_t>(w, s->width() - sx);
    h = std::min<std::int64_t>(h, s->height() - sy);
    if (x < 0) { sx -= x; w += x; x = 0; }
    if (y < 0) { sy -= y; h += y; y = 0; }
    w = std::min<std::int64_t>(w, d->width() - x);
    h = std::min<std::int64_t>(h, d->height() - y);
    // A block wholly outside either surface ends here with a zero or negative size.
    if (w <= 0 || h <= 0)
        return;
    // Everything now lies inside both surfaces.
    const QRect from{int(sx), int(sy), int(w), int(h)};
    const QPoint to{int(x), int(y)};
    // Source and destination may overlap within one image, and copying row by row could read rows
    // already overwritten. The block is copied out first; the inner call then sees two different
    // images, so it does not come back here.
    if (d == s && d->format() == s->format()) {
        const QImage copy = s->copy(from);
        TCanvas tmp(const_cast<QImage*>(&copy));
        BitBlt(dest, to.x(), to.y(), from.width(), from.height(), tmp, 0, 0);
        return;
    }
    // Copying bytes needs pixels of whole bytes; formats with several pixels to a byte go to the
    // painter, as do differing formats, which it converts.
    if (d->format() == s->format() && d->depth() % 8 == 0) {
        const std::size_t bpp = std::size_t(d->depth() / 8);
        for (int row = 0; row < from.height(); ++row)
            std::memcpy(d->scanLine(to.y() + row) + std::size_t(to.x()) * bpp,
                        s->constScanLine(from.y() + row) + std::size_t(from.x()) * bpp, std::size_t(from.width()) * bpp);
        return;
    }
    QPainter p(d);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(to, *s, from);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& srcRect)
{
    // Never scales: the smaller of the two sizes is copied from the top left corners, so a 10-wide
    // dest with a 6-wide srcRect gets 6 columns.
    BitBlt(*this, dest.Left, dest.Top, std::min(dest.Width(), srcRect.Width()),
           std::min(dest.Height(), srcRect.Height()), source, srcRect.Left, srcRect.Top);
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic)
{
    if (!graphic || graphic->Empty() || !FTarget || FTarget->isNull())
        return;
    QPainter p(FTarget);
    // Drawn at its own size. The graphics in Bitmap.cpp blend by their alpha here, where BitBlt
    // would replace the pixels.
    graphic->DrawInto(p, QRect(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic)
{
    if (!graphic || graphic->Empty() || !FTarget || FTarget->isNull())
        return;
    QPainter p(FTarget);
    // The graphic is stretched to fill rect, without keeping its proportions.
    graphic->DrawInto(p, ToQRect(rect));
}

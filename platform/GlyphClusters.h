// Painting a line of large text in clusters of glyphs, with the pixels of
// QPainter::drawText.
//
// The toolkit fills the glyphs of a large text (beyond its glyph cache) as
// one path, and its rasteriser's cost grows with the whole path in every
// stretch of rows it renders: for a long 600-pixel line that fill was most
// of a new render, and painting half the rows cost nearly as much as all.
// Here the glyphs are laid out as drawText lays them out and gathered into
// clusters whose boxes (in device pixels, with a margin for the edges'
// anti-aliasing) do not touch; each cluster is filled as one path, and a
// cluster that misses the target is not filled at all. The pixels stay those
// of drawText: a pixel's coverage adds up the winding of the outlines in its
// row to its left, and a closed outline lying wholly to one side adds
// nothing, so the glyphs of other clusters never change it; the clusters
// share no pixel, so each pixel is blended once, as it was. A line in
// several fonts (characters the chosen font lacks fall back to others) is
// several runs, which drawText fills one after the
// other: a cluster's glyphs are filled run by run in the same order.
//
// PaintGlyphClusters(painter, text, baseline) paints the text with the
// painter's font, pen and transform, its baseline starting at `baseline`,
// and returns true; or paints nothing and returns false when the text is
// not one it can paint so (glyphs the cache would draw, underline or
// strike-out, colour glyphs, right-to-left text or controls, or
// coordinates beyond what was checked against drawText): the caller then
// paints it with drawText. Before it paints, it hands `beforePainting` the
// device pixels it may touch (empty when none): no pixel outside them
// changes, so a caller may prepare just those.
#pragma once

#include <functional>
#include <optional>

class QFont;
class QPaintDevice;
class QPainter;
class QPointF;
class QRect;
class QRectF;
class QString;
class QTransform;

bool PaintGlyphClusters(QPainter& painter, const QString& text, const QPointF& baseline,
                        const std::function<void(const QRect&)>& beforePainting = {});

// Where the glyphs begin that reach `area` when `text` is painted in `font`
// on `device` through `toDevice`, its baseline starting at `baseline`: the
// least left and top of their boxes in device pixels, each box holding the
// glyph's outline, its pen position and the edges' anti-aliasing. None when
// no glyph reaches `area`. A line under, over or through the text is not a
// glyph: the toolkit cuts it to the surface before it fills it, so only a
// surface of the same size paints it alike.
//
// The toolkit does not round a glyph's coordinates alike on the two sides of
// the surface's origin, so a glyph that lies partly at negative coordinates
// is not the same glyph moved by whole pixels: text painted on a surface
// that starts part-way into it gives a few edge pixels other than the same
// text on a surface that holds it from its top-left (one level, or a whole
// glyph's subpixel placement). Moved by whole pixels with none of the glyphs
// that reach a pixel crossing the surface's top or left edge either time, it
// gives the same pixels. A surface that is to show part of a text therefore
// starts no further right or down than this point, or where the whole
// text's surface starts.
std::optional<QPointF> GlyphsReachingStart(const QFont& font, QPaintDevice* device, const QTransform& toDevice,
                                           const QString& text, const QPointF& baseline, const QRectF& area);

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
// share no pixel, so each pixel is blended once, as it was.
//
// PaintGlyphClusters(painter, text, baseline) paints the text with the
// painter's font, pen and transform, its baseline starting at `baseline`,
// and returns true; or paints nothing and returns false when the text is
// not one it can paint so (glyphs the cache would draw, underline or
// strike-out, more than one font, right-to-left text or controls, or
// coordinates beyond what was checked against drawText): the caller then
// paints it with drawText. Before it paints, it hands `beforePainting` the
// device pixels it may touch (empty when none): no pixel outside them
// changes, so a caller may prepare just those.
#pragma once

#include <functional>

class QPainter;
class QPointF;
class QRect;
class QString;

bool PaintGlyphClusters(QPainter& painter, const QString& text, const QPointF& baseline,
                        const std::function<void(const QRect&)>& beforePainting = {});

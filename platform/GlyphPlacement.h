// Outlines that do not depend on what the thread painted before.
//
// The toolkit keeps one FreeType face per font file and thread, shared by
// every size of that font. Rendering a glyph into its glyph cache (text
// under 64 pixels on the device) sets the glyph's sub-pixel place on the
// face as the translation of its transform and leaves it there; outlines
// loaded afterwards from that face (text too large for the cache, filled as
// paths; QRawFont::pathForGlyph; QPainterPath::addText) come out moved by up
// to 3/4 of a font unit, a level on the edges of a few thousand pixels of a
// large line. A new font engine on the face sets its transform again without
// translation (that is where a thread that has drawn no cached glyph stands),
// while the engines the toolkit keeps in its font cache never do again.
//
// ClearGlyphPlacement(raw) makes a new engine of raw's font file for a
// moment (about a third of a microsecond), which puts the transform of
// raw's face (the one of the thread raw's engine was made on) back without
// translation, so the outlines loaded next from it are the unmoved ones. It
// runs after the last cached glyph and before the outlines are loaded, while
// no other thread renders glyphs from that face: painters on other threads
// that fill raw's glyphs (ParallelPaint.h) load them from the same face.
// ClearGlyphPlacement(font, device, text) clears every font file text is
// drawn from with `font` on `device` (the chosen one and the fallbacks); colour
// fonts, which have no outlines, are left alone.
//
// FilledAsPaths(font, toDevice) says whether the toolkit fills `font`'s
// glyphs drawn through `toDevice` as paths, as its raster engine decides: a
// transform it cannot cache glyphs under (shear, perspective), or a pixel
// size whose square times the transform's area is beyond the square of the
// cache's limit (64, or QT_MAX_CACHED_GLYPH_SIZE). Upright, 64 pixels are
// cached and 65 filled; at a scale of 2, 32 pixels are cached and 32 at 2.01
// filled; a turn changes nothing.
#pragma once

class QFont;
class QPaintDevice;
class QRawFont;
class QString;
class QTransform;

void ClearGlyphPlacement(const QRawFont& raw);
void ClearGlyphPlacement(const QFont& font, QPaintDevice* device, const QString& text);
bool FilledAsPaths(const QFont& font, const QTransform& toDevice);

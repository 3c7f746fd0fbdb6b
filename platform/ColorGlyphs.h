// The glyphs of a line that a colour font draws in colour (emoji), painted on
// their own, in their own colours.
//
// A text raster of grey levels turns a colour glyph into the grey of its
// colours. PaintColorGlyphs lays the line out as TCanvas::TextOut paints it
// (same font, reference point, escapement and letter spacing) and paints
// only the runs of colour fonts (a font with colour bitmaps or colour
// layers) onto a transparent picture of their own: premultiplied ARGB32,
// cut to `clip` (device pixels) and grown outward to multiples of `align`
// there, so its pixels fall on whole blocks of a raster drawn `align` times
// larger. A line without colour glyphs gives a null picture at once, after
// only a layout.
#pragma once

#include "platform/Font.h"
#include "platform/Types.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>

#include <vector>

struct TColorGlyphPicture {
    QImage Pixels; // Format_ARGB32_Premultiplied; null when nothing is painted
    QPoint At;     // its top-left in device pixels, a multiple of `align`
};

TColorGlyphPicture PaintColorGlyphs(const TLogFont& log, int x, int y, const TString& text, const QRect& clip,
                                    int align);

class QRawFont;

// Whether a font draws its glyphs in colour: colour bitmaps (CBDT/CBLC) or
// colour layers (COLR).
bool IsColorFont(const QRawFont& raw);

// The same for lines placed as a block paints them: each line's baseline
// at `Baseline` in the text's frame, its spaces widened by WordSpacing
// pixels (a justified line).
struct TColorGlyphLine {
    QString Text;
    QPointF Baseline;
    double WordSpacing = 0;
};
TColorGlyphPicture PaintColorGlyphLines(const TLogFont& log, int x, int y, const std::vector<TColorGlyphLine>& lines,
                                        const QRect& clip, int align);

// The same for stretches of text placed one by one, as text along a path
// places its clusters: each stretch laid out alone, its baseline's start at
// the origin, then mapped by `Place` into the text's frame, whose origin is
// at (x, y), turned by the font's escapement.
struct TColorGlyphRun {
    QString Text;
    QTransform Place;
};
TColorGlyphPicture PaintColorGlyphRuns(const TLogFont& log, int x, int y, const std::vector<TColorGlyphRun>& runs,
                                       const QRect& clip, int align);

// The box the stretches' colour glyphs can touch in the text's frame.
QRectF ColorGlyphRunsBox(const TLogFont& log, const std::vector<TColorGlyphRun>& runs);

// Whether the text holds a character that a colour font would draw (the
// layout is asked, so it is what the fallback chooses).
bool HasColorGlyphs(const TLogFont& log, const TString& text);

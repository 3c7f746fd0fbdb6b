// The text's outline as a vector path, where a drawing put its glyphs: the
// glyph outlines of the same shaping the mask is painted from (one line laid
// out by the toolkit as TCanvas::TextOut lays it out, every glyph run of
// every fallback font, with its underline and strike-out; or, with OpenType
// features or axes, the line ShapedText.h shapes; or, for lines, a path or a
// warp, the text as ShapedTextDrawing.h lays it out: its lines, or its one
// outline), at the drawing's font, size, letter spacing and escapement,
// mirrored as the mask is and placed where the mask's top-left went on the
// canvas.
//
// The engine records one TGlyphPlacement for each TextOut when asked
// (TArtFontEx::SetPlacementRecorder); GlyphOutline turns it into a path in
// canvas pixels. The mask is painted MaskScale times larger and reduced by
// blocks, so a raster pixel's centre (3m + 1.5 at scale 3) is the mask
// pixel's (m + 0.5): the path is the painted glyphs divided by the scale.
#pragma once

#include "engine/TextShape.h"
#include "platform/Font.h"
#include "platform/Types.h"

#include <QPainterPath>

struct TGlyphPlacement {
    TString Text;
    TLogFont Font;      // the canvas font as the mask paints it, unscaled (spacing and escapement set)
    int MaskScale = 3;  // how much larger the mask's raster is painted
    TSize Full{};       // the whole mask's size
    TPoint Shift{};     // where the turned text's box starts in the mask (RotateExtent); 0 upright
    bool HorzMirror = false;
    bool VertMirror = false;
    TPoint TextAt{};    // the whole mask's top-left on the canvas
    TArtTextShape Shape{}; // the mask's lines, path and warp (TextShape.h)
};

// The glyphs' outlines in canvas pixels, filled with the non-zero rule; empty
// for a text without glyphs.
QPainterPath GlyphOutline(const TGlyphPlacement& placement);

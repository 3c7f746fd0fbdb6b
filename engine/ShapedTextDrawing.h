// The text as the engine's mask draws it when it needs shaping (TextShape.h):
// its cell and its painting, in a font already at the raster's size.
//
// Lines alone are painted line by line by the toolkit (TextBlock.h), each
// with the pixels it has on its own. A path or a warp makes one outline of
// the whole text instead (TextPath.h, TextWarp.h), filled at once; its cell
// is the outline's box with two pixels for the anti-aliased edge, made
// symmetric about the centre for a full circle and for a badge's arcs, so
// the circle's centre is the drawing's. Colour glyphs (emoji), which have no
// outline, are painted by themselves where their clusters went, their alpha
// as the text's coverage.
//
// The geometry is built once for a text, font and shape and shared (the
// mask measures it several times and paints it band by band on several
// threads); building it is not cheap for long texts.
#pragma once

#include "engine/TextBlock.h"
#include "engine/TextShape.h"
#include "platform/ColorGlyphs.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

#include <QPainterPath>

#include <functional>
#include <memory>
#include <vector>

struct TShapedGeometry {
    bool Outlined = false;
    TTextBlockLayout Block; // the lines, painted when not outlined
    QPainterPath Outline;   // the outline in the cell's coordinates
    // The colour glyphs (emoji) that the outline cannot carry, placed in the
    // cell's coordinates: painted by themselves, each where its cluster went.
    std::vector<TColorGlyphRun> ColorGlyphs;
    int Width = 0;
    int Height = 0;
};

// lengthScale multiplies the shape's lengths (the shape's own LengthScale
// times the raster's supersampling).
std::shared_ptr<const TShapedGeometry> ShapeText(const TLogFont& log, const TString& text, const TArtTextShape& shape,
                                                 double lengthScale);

// The shaped text's cell, escapement ignored.
TSize ShapedTextExtent(const TLogFont& log, const TString& text, const TArtTextShape& shape, double lengthScale);

// Paints the shaped text on the canvas in its font and colour, its cell's
// top-left at (x, y), turned about it by the font's escapement; `prepare`
// gets the part of the surface it may touch first, as TCanvas::TextOut's does.
void PaintShapedText(TCanvas& canvas, int x, int y, const TString& text, const TArtTextShape& shape,
                     double lengthScale, const std::function<void(const TRect&)>& prepare);

// The outline of what PaintShapedText paints, in the cell's coordinates: the
// path or warp's own, or the lines' glyphs where the block puts them (for
// vector output).
QPainterPath ShapedTextOutline(const TLogFont& log, const TString& text, const TArtTextShape& shape,
                               double lengthScale);

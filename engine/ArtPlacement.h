// Placing a picture into a rectangle: tiled from the top-left at natural size,
// stretched (icons first composed over a colour), centred, or at the top-left.
// The texture fill and the label's background share these placements; mode
// values are those of TTextureMode and TBackGroundMode (0 tiled, 1 stretched,
// 2 centred, 3 top-left); any other value places nothing. Divisions truncate
// toward zero. Nothing is clipped here but by the canvas's own bounds.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

struct TTileGrid {
    int Rows = 0;
    int Columns = 0;
};

// rows = height / gh + 1, columns = width / gw + 1; none for a graphic without size.
TTileGrid TileGrid(const TRect& rect, int graphicWidth, int graphicHeight);

// Tiles at (Left + gw * j, Top + gh * i); the last row and column overhang.
void TileDraw(TCanvas& canvas, const TRect& rect, const TGraphic* graphic);

// Stretches the graphic into rect; an icon is first drawn over `color` at its
// own size, so its transparent parts show that colour.
void StretchDrawGraphic(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, TColor color);

// Top-left of a graphic centred in rect: ((L + R - gw) / 2, (T + B - gh) / 2).
TPoint CenteredOrigin(const TRect& rect, int graphicWidth, int graphicHeight);

// Places the graphic by mode; `stretchColor` is what the stretched placement
// shows behind an icon.
void PlaceGraphic(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, int mode, TColor stretchColor);

// Places the graphic by mode as PlaceGraphic does into (0, 0, whole.cx,
// whole.cy), onto a bitmap that holds only the part of that area from
// `offset` on (a window of a long text). Every placement is worked out in the
// whole area's coordinates (the centred origin truncates there, the stretch
// samples there, see StretchPictureSlice), so the bitmap gets exactly that
// region of the whole placement.
void PlaceGraphicSlice(TBitmap& target, TSize whole, TPoint offset, const TGraphic* graphic, int mode,
                       TColor stretchColor);

// Fills rect with the canvas brush colour (solid, whatever the brush style),
// then places the graphic by mode, stretched icons over the brush colour.
void DrawBackground(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, int mode);

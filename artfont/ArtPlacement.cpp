/*
 * Paints a graphic into a rectangle of a canvas in one of four ways chosen by an integer mode,
 * optionally over a filled background. DrawBackground fills first and then hands over to
 * PlaceGraphic, which picks tiling, stretching, centring or the top-left corner; other modes draw
 * nothing. Nothing here clips to the rectangle, so tiles and oversized graphics can extend past
 * it.
 */
#include "artfont/ArtPlacement.h"

#include <QBrush>
#include <QPainter>
#include <QTransform>

TTileGrid TileGrid(const TRect& rect, int graphicWidth, int graphicHeight)
{
    // A graphic without size cannot be tiled (the counts divide by its size).
    if (graphicWidth <= 0 || graphicHeight <= 0)
        return {};
    // The extra one covers the remainder: height 100 with tiles of 30 gives 3 + 1 = 4 rows. An
    // exact 90 also gives 4, the last row lying wholly below the rectangle.
    return TTileGrid{rect.Height() / graphicHeight + 1, rect.Width() / graphicWidth + 1};
}

void TileDraw(TCanvas& canvas, const TRect& rect, const TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    const int gw = graphic->Width();
    const int gh = graphic->Height();
    const TTileGrid grid = TileGrid(rect, gw, gh);
    if (grid.Rows <= 0 || grid.Columns <= 0 || !canvas.Target() || canvas.Target()->isNull())
        return;
    // The tiles do not overlap, so one texture fill over their union gives
    // the same pixels as drawing each tile, without a draw call per tile.
    const QRect area(rect.Left, rect.Top, gw * grid.Columns, gh * grid.Rows);
    QBrush texture(graphic->Raster());
    // A texture brush is anchored at the painter's origin; the shift puts a tile corner on the
    // rectangle's top-left.
    texture.setTransform(QTransform::fromTranslate(rect.Left, rect.Top));
    QPainter painter(canvas.Target());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(area, texture);
}

void StretchDrawGraphic(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, TColor color)
{
    if (!graphic)
        return;
    if (graphic->IsIcon()) {
        TBitmap composed;
        // Set before SetSize, since new pixels take the brush as the raster grows.
        composed.Canvas().Brush().Color = color;
        composed.Canvas().Brush().Style = bsSolid;
        composed.SetSize(graphic->Width(), graphic->Height());
        composed.Canvas().Draw(0, 0, graphic);
        canvas.StretchDraw(rect, &composed);
        return;
    }
    canvas.StretchDraw(rect, graphic);
}

TPoint CenteredOrigin(const TRect& rect, int graphicWidth, int graphicHeight)
{
    // A larger graphic overhangs both sides: 16 wide over 0..10 starts at -3.
    return TPoint{(rect.Left + rect.Right - graphicWidth) / 2, (rect.Top + rect.Bottom - graphicHeight) / 2};
}

void PlaceGraphic(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, int mode, TColor stretchColor)
{
    switch (mode) {
    case 0:
        TileDraw(canvas, rect, graphic);
        break;
    case 1:
        StretchDrawGraphic(canvas, rect, graphic, stretchColor);
        break;
    case 2:
        if (graphic) {
            const TPoint at = CenteredOrigin(rect, graphic->Width(), graphic->Height());
            canvas.Draw(at.X, at.Y, graphic);
        }
        break;
    case 3:
        canvas.Draw(rect.Left, rect.Top, graphic);
        break;
    default:
        break;
    }
}

void DrawBackground(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, int mode)
{
    const TBrushStyle style = canvas.Brush().Style;
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(rect);
    // Restored before placing; the colour was never changed and also backs a stretched icon.
    canvas.Brush().Style = style;
    PlaceGraphic(canvas, rect, graphic, mode, canvas.Brush().Color);
}

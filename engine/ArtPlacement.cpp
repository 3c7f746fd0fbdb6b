#include "engine/ArtPlacement.h"

#include "engine/ArtStretch.h"

#include <QBrush>
#include <QPainter>
#include <QTransform>

TTileGrid TileGrid(const TRect& rect, int graphicWidth, int graphicHeight)
{
    // A graphic without size cannot be tiled (the counts divide by its size).
    if (graphicWidth <= 0 || graphicHeight <= 0)
        return {};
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
    texture.setTransform(QTransform::fromTranslate(rect.Left, rect.Top));
    QPainter painter(canvas.Target());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(area, texture);
}

namespace {
// An icon drawn at its own size over a colour, so its transparent parts show it.
void ComposeIconOver(TBitmap& composed, const TGraphic& icon, TColor color)
{
    composed.Canvas().Brush().Color = color;
    composed.Canvas().Brush().Style = bsSolid;
    composed.SetSize(icon.Width(), icon.Height());
    composed.Canvas().Draw(0, 0, &icon);
}
} // namespace

void StretchDrawGraphic(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, TColor color)
{
    if (!graphic)
        return;
    if (graphic->IsIcon()) {
        TBitmap composed;
        ComposeIconOver(composed, *graphic, color);
        canvas.StretchDraw(rect, &composed);
        return;
    }
    canvas.StretchDraw(rect, graphic);
}

TPoint CenteredOrigin(const TRect& rect, int graphicWidth, int graphicHeight)
{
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

void PlaceGraphicSlice(TBitmap& target, TSize whole, TPoint offset, const TGraphic* graphic, int mode,
                       TColor stretchColor)
{
    switch (mode) {
    case 1:
        if (graphic && !graphic->Empty()) {
            if (graphic->IsIcon()) {
                TBitmap composed;
                ComposeIconOver(composed, *graphic, stretchColor);
                StretchPictureSlice(target.View24(), whole, offset, composed.Raster());
            } else {
                StretchPictureSlice(target.View24(), whole, offset, graphic->Raster());
            }
        }
        break;
    case 2:
        if (graphic) {
            // Centred in the whole area: the division truncates there, not in the slice.
            const TPoint at = CenteredOrigin(Rect(0, 0, whole.cx, whole.cy), graphic->Width(), graphic->Height());
            target.Canvas().Draw(at.X - offset.X, at.Y - offset.Y, graphic);
        }
        break;
    default:
        // Tiles and the top-left placement start at the whole area's corner.
        PlaceGraphic(target.Canvas(), Rect(-offset.X, -offset.Y, whole.cx - offset.X, whole.cy - offset.Y), graphic,
                     mode, stretchColor);
        break;
    }
}

void DrawBackground(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, int mode)
{
    const TBrushStyle style = canvas.Brush().Style;
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(rect);
    canvas.Brush().Style = style;
    PlaceGraphic(canvas, rect, graphic, mode, canvas.Brush().Color);
}

// SVG and PDF of a design: the text's outlines as vector paths, plus
// pictures for what only pixels can show, each layer at the image's own size
// and place, so that a drawing program opens the file as editable outlines
// over picture layers.
//
// The layers, bottom to top:
//   background  a rectangle of the background colour, or, under a background
//               picture, that picture as the image shows it (none while the
//               design is transparent)
//   effects     what the drawing makes around the glyphs (shadow, glow), as
//               one picture with its alpha channel; left out when empty
//   text        the outlines (ArtGlyphOutline.h): the stroke as a vector
//               stroke twice the band's width under the fill, the fill a
//               plain colour or the gradient, both at the text's alpha.
//               A fill no vector can hold (texture, noise, blur, spray, the
//               outline effect, bevel, inner shadow or glow, colour emoji,
//               a reflection, a centred, inside or second stroke) is a
//               picture of the text and its strokes instead, with the outlines over it, unfilled and unstroked,
//               to edit or cut along.
// Outlines only: nothing but the outlines, unfilled, stroked one pixel wide
// in black, for cutters and plotters.
//
// Coordinates are the image's pixels. The SVG's width and height are the
// print size at the design's resolution (in millimetres, its viewBox the
// pixels); the PDF's page is the print size too (its box made exact where
// the toolkit would round it to whole points), its content placed in the
// image's pixels at that resolution. The same design always gives the same bytes.
// Failures raise EPlatformError naming the target and the reason; the file
// is replaced only once complete (ImageFormats.h).
#pragma once

#include "engine/Design.h"
#include "engine/Render.h"
#include "export/ImageFormats.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QSize>

#include <optional>

struct TVectorLayers {
    QSize Size;
    std::optional<QColor> BackgroundColour;
    QImage Background; // null for none
    QImage Effects;    // null for none
    QImage TextPicture; // null while the fill is a vector
    QPainterPath Outline;
    std::optional<QPen> Stroke;  // under the fill
    std::optional<QBrush> Fill;  // none when the text is a picture
};

// The layers of the design as Render would draw it with `options` (its
// client size, auto size and scale; its kind only says whether the
// background is kept: not for Alpha).
TVectorLayers DesignVectorLayers(const TDesign& design, const TImageRenderOptions& options, bool outlinesOnly);

// Paints them in order on a painter whose units are the image's pixels.
void PaintVectorLayers(QPainter& painter, const TVectorLayers& layers);

struct TVectorOptions {
    bool OutlinesOnly = false;
    int Dpi = kDefaultDpi;
};

void ExportDesignSvg(const TDesign& design, const TImageRenderOptions& options, const TVectorOptions& vector,
                     const TImageTarget& target);
void ExportDesignPdf(const TDesign& design, const TImageRenderOptions& options, const TVectorOptions& vector,
                     const TImageTarget& target);

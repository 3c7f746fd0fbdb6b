// Render: the image of a design, made by the engine alone (no widget; a
// QGuiApplication is enough, for fonts and the window colour).
//
//   QImage image = Render(design, options);
//
// The design is drawn as the window draws it: the label's text with its font
// file's family, else the family the window's font list would choose for its
// face (FontFamily.h),
// laid out in the preview's client size, then sized and scaled by the
// design's own image settings (ArtScaledImage.h). For the same design, client
// size and random draws the pixels are those of the window's label and of
// its export.
//
// Raises EImageTooLarge (ArtImageLimits.h) before drawing when a side would
// be beyond kImageSideMax, and std::invalid_argument for a scale below 1 or
// a zoom that is not above 0.
#pragma once

#include "engine/ArtGlyphOutline.h"
#include "engine/Design.h"
#include "platform/Random.h"
#include "platform/Types.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

enum class TRenderKind {
    // 24-bit pixels: the background colour or picture under the text; a
    // transparent design's text over the backdrop colour.
    Opaque,
    // 24-bit pixels of the design drawn transparent over the backdrop colour,
    // whose colour then marks what is transparent (as the window's
    // Transparent box exports a PNG or GIF).
    ColorKeyed,
    // The text and shadow with their true coverage and no background at all:
    // two renders over black and white with the same random draws.
    Alpha,
};

// How a design is rendered (the command line's own options are
// cli/RenderOptions.h).
struct TImageRenderOptions {
    // The client size the design is laid out in: the window's preview label
    // (the command line's --size). In Fit and Fixed mode only their own
    // sizes count.
    QSize ClientSize;
    // The preview's size taken from the text instead, as a label with Align
    // alNone and AutoSize takes it: the text's size plus the border (the
    // command line's --auto-size). Preview size mode only.
    bool AutoSize = false;
    // In place of the design's ImageScale.
    std::optional<int> Scale;
    // Drawn this many times the design's size instead of at a scale (any
    // factor > 0): a large image shown smaller than it is, as the style
    // gallery's thumbnails are. Takes the place of Scale.
    std::optional<double> Zoom;
    TRenderKind Kind = TRenderKind::Opaque;
    // What shows through a transparent design (the preview panel's colour).
    TColor Backdrop = clBtnFace;
    // The generator spray and noise draw from, left where the render leaves
    // it; none for a new one (seed 0), as every command-line image starts.
    TRandom* Random = nullptr;
    // For a vector export (export/VectorExport.h): where each line's glyphs
    // went (ArtGlyphOutline.h), replacing what the vector held; and whether
    // the text's own fill and stroke are drawn, or left for outlines.
    std::vector<TGlyphPlacement>* Placements = nullptr;
    bool GlyphsDrawn = true;
};

// Opaque and ColorKeyed: QImage::Format_BGR888 (the engine's own pixels);
// Alpha: QImage::Format_ARGB32, not premultiplied.
QImage Render(const TDesign& design, const TImageRenderOptions& options);

// The size Render's image would have, measured without drawing (not checked
// against kImageSideMax, so a caller can hold it to limits of its own).
QSize RenderSize(const TDesign& design, const TImageRenderOptions& options);

// Making the image of the art label's design by the image's own settings
// (ImageSettings.h): its size mode and its scale.
//
// Preview size at scale 1 is the label's own render at the preview's size,
// pixel for pixel what the program has always made. Every other setting
// renders a copy of the label's design (text, font, colours, effect, layout,
// pictures) on a label of its own that is never shown, so the window's label
// is not touched:
//   Preview  the preview's client size times the scale
//   Fit      the text's drawing box (text, shadow and whatever the engine
//            draws around the glyphs) plus the margin on every side, all
//            scaled; the label's alignment plays no part
//   Fixed    Width x Height times the scale, laid out as the label lays out
// The engine draws the design larger (TArtFontEx::SetScale); the font's pixel
// height is multiplied; texture and background pictures placed at natural
// size are enlarged smoothly by the scale, so tiles and centred pictures keep
// their place in the design.
//
// The render functions raise EImageTooLarge, before drawing anything, when a
// side of the image would be beyond kImageSideMax.
#pragma once

#include "app/ImageSettings.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QImage>
#include <QSize>

#include <stdexcept>
#include <string>

class TArtLabel;

class EImageTooLarge : public std::runtime_error {
public:
    explicit EImageTooLarge(QSize size);
    QSize Size() const { return FSize; }

private:
    QSize FSize;
};

// The size the image will have, measured without drawing.
QSize ArtImageSize(TArtLabel& label, const TImageSettings& settings, QSize previewSize);
// The same, raising EImageTooLarge when a side is beyond kImageSideMax.
QSize CheckedArtImageSize(TArtLabel& label, const TImageSettings& settings, QSize previewSize);

// The image as 24-bit pixels; a transparent label's text is drawn over
// `backdrop`, as the preview shows it.
void RenderArtImage(TArtLabel& label, const TImageSettings& settings, QSize previewSize, TColor backdrop,
                    TBitmap& target);

// The image with a true alpha channel (AlphaRecovery.h): no background.
QImage RenderArtImageWithAlpha(TArtLabel& label, const TImageSettings& settings, QSize previewSize);

// The image drawn `factor` times the design's size (any factor > 0, for
// showing a large image smaller than it is): as RenderArtImage with the
// settings' scale replaced by `factor`. With alpha: Format_ARGB32; otherwise
// the pixels over `backdrop` in Format_RGB32.
QImage RenderArtPreview(TArtLabel& label, const TImageSettings& settings, QSize previewSize, double factor,
                        bool withAlpha, TColor backdrop);

// A 24-bit bitmap as a QImage (Format_RGB32).
QImage BitmapToImage(const TBitmap& bitmap);

// Making the image of the art label's design by the image's own settings
// (ImageSettings.h): its size mode and its scale.
//
// Preview size at scale 1 is the label's own render at the preview's size,
// pixel for pixel what the program has always made. Every other setting
// renders a copy of the label's design (text, font, colours, effect, layout,
// pictures) by the engine's scaled image (engine/ArtScaledImage.h, which
// says how each size mode lays it out), so the window's label is not touched
// but for its random draws, which the image continues.
//
// The render functions raise EImageTooLarge, before drawing anything, when a
// side of the image would be beyond kImageSideMax.
#pragma once

#include "app/ImageSettings.h"
#include "engine/ArtImageLimits.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QImage>
#include <QSize>

class TArtLabel;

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

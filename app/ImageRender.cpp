/*
 * Turns a label and its image settings into a size or a picture. A full render of plain settings
 * goes straight to the label at previewSize; other settings go through a TArtScaledImage, built
 * for the one call from the label's caption, font, effect and look. Measuring and RenderArtPreview
 * take that second way for plain settings too. No picture or size is kept between calls, but the
 * scaled image is handed the label's own random generator.
 */
#include "app/ImageRender.h"

#include "app/AlphaRecovery.h"
#include "engine/ArtLabel.h"
#include "engine/ArtScaledImage.h"

namespace {

// The cast carries the mode over by number, so both enums must give a mode the same value (Fit is
// 1). Scale is not part of the frame: ScaledDesign takes it separately, which lets
// RenderArtPreview put another factor in its place.
TArtImageFrame FrameOf(const TImageSettings& settings)
{
    return TArtImageFrame{static_cast<TDesignSizeMode>(settings.Mode), settings.Width, settings.Height,
                          settings.Margin};
}

// The label's design drawn `scale` times larger and laid out for the size
// mode, by an engine of its own that continues the label's random draws.
TArtScaledImage ScaledDesign(TArtLabel& label, const TImageSettings& settings, QSize previewSize, double scale)
{
    return TArtScaledImage(label.Caption(), label.Font(), label.ArtFont().Effect(), label.Look(), FrameOf(settings),
                           previewSize, scale, label.ArtFont().Random());
}

} // namespace

QSize ArtImageSize(TArtLabel& label, const TImageSettings& settings, QSize previewSize)
{
    return ScaledDesign(label, settings, previewSize, settings.Scale).Size();
}

QSize CheckedArtImageSize(TArtLabel& label, const TImageSettings& settings, QSize previewSize)
{
    return ScaledDesign(label, settings, previewSize, settings.Scale).CheckedSize();
}

void RenderArtImage(TArtLabel& label, const TImageSettings& settings, QSize previewSize, TColor backdrop,
                    TBitmap& target)
{
    if (settings.IsPlain()) {
        label.RenderImage(target, previewSize.width(), previewSize.height(), backdrop);
        return;
    }
    ScaledDesign(label, settings, previewSize, settings.Scale).Render(target, backdrop);
}

QImage RenderArtImageWithAlpha(TArtLabel& label, const TImageSettings& settings, QSize previewSize)
{
    if (settings.IsPlain())
        return RenderArtWithAlpha(label, previewSize.width(), previewSize.height());
    return ScaledDesign(label, settings, previewSize, settings.Scale).RenderWithAlpha();
}

QImage RenderArtPreview(TArtLabel& label, const TImageSettings& settings, QSize previewSize, double factor,
                        bool withAlpha, TColor backdrop)
{
    // With settings.Scale 4 and factor 0.5 the design is drawn at half its size, not at twice.
    TArtScaledImage design = ScaledDesign(label, settings, previewSize, factor);
    if (withAlpha)
        return design.RenderWithAlpha();
    TBitmap picture;
    design.Render(picture, backdrop);
    return BitmapToImage(picture);
}

QImage BitmapToImage(const TBitmap& bitmap)
{
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

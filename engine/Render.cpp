/*
 * Builds a scaled image from a design and either draws it or measures it. Both entry points go
 * through TDesignImage, which fits the text first, then derives font, effect, look and frame from
 * that fitted copy, so a measured size and a drawn one come from the same inputs. The caller's
 * generator is used when given, else one that lives beside the image.
 */
#include "engine/Render.h"

#include "engine/ArtScaledImage.h"
#include "engine/DesignParams.h"
#include "engine/TextFit.h"
#include "platform/QtBridge.h"

#include <stdexcept>
#include <string>

namespace {

double ScaleOf(const TDesign& design, const TImageRenderOptions& options)
{
    // Zoom wins over both scales. The test is written as not above 0, so that a NaN is refused
    // along with zero and negative factors.
    if (options.Zoom) {
        if (!(*options.Zoom > 0))
            throw std::invalid_argument("the image's zoom is " + std::to_string(*options.Zoom) +
                                        "; a design is drawn at more than 0 times its size");
        return *options.Zoom;
    }
    const int scale = options.Scale.value_or(design.ImageScale);
    if (scale < 1)
        throw std::invalid_argument("the image's scale is " + std::to_string(scale) +
                                    "; a design is drawn at 1 or more times its size");
    return scale;
}

// The design's image and the new generator it draws from when it is given none.
class TDesignImage {
public:
    TDesignImage(const TDesign& shown, const TImageRenderOptions& options)
    {
        // A fixed image's text wrapped and shrunk to its room first.
        const TDesign design = FitDesignToImage(shown).Design;
        // The image copies font, effect and look (its pictures included).
        TFont font;
        ApplyDesignFont(design, DesignFontFamily(design), font);
        TArtEffect effect;
        ApplyDesignEffect(design, effect);
        TArtLabelLook look = DesignLook(design);
        if (options.AutoSize) {
            look.Align = alNone;
            look.AutoSize = true;
        }
        // ColorKeyed and Alpha both need the background left out, whatever the design itself says.
        if (options.Kind != TRenderKind::Opaque)
            look.Transparent = true;
        const TArtImageFrame frame{design.SizeMode, design.ImageWidth, design.ImageHeight, design.ImageMargin};
        FImage.emplace(FromQString(design.Text), font, effect, look, frame, options.ClientSize,
                       ScaleOf(design, options), options.Random ? *options.Random : FFreshRandom);
    }

    TArtScaledImage& Image() { return *FImage; }

private:
    // Declared before FImage, so it is destroyed after the image that was given it.
    TRandom FFreshRandom;
    std::optional<TArtScaledImage> FImage;
};

} // namespace

QImage Render(const TDesign& design, const TImageRenderOptions& options)
{
    TDesignImage image(design, options);
    // The engine's drawing switches have to be set before either render call below, as they steer
    // what it draws and records.
    image.Image().Engine().SetGlyphsDrawn(options.GlyphsDrawn);
    if (options.Placements) {
        options.Placements->clear();
        image.Image().Engine().SetPlacementRecorder(options.Placements);
    }
    if (options.Kind == TRenderKind::Alpha) {
        QImage withAlpha = image.Image().RenderWithAlpha();
        // Drawn twice alike (over black and over white): the first half is the drawing's.
        if (options.Placements)
            options.Placements->resize(options.Placements->size() / 2);
        return withAlpha;
    }
    TBitmap pixels;
    image.Image().Render(pixels, options.Backdrop);
    return pixels.Image();
}

QSize RenderSize(const TDesign& design, const TImageRenderOptions& options)
{
    // Constructed just as for Render, so an invalid scale or zoom raises the same exception here.
    TDesignImage image(design, options);
    return image.Image().Size();
}

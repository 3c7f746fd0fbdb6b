/*
 * Holds a label's design with its lengths already multiplied by the scale, and renders it onto one
 * backdrop or into an image with alpha. The constructor does all the scaling; measuring and
 * rendering then share the same engine, look, font and client size, so their results are in output
 * pixels and must not be scaled again.
 */
#include "engine/ArtScaledImage.h"

#include "engine/ArtAlphaRecovery.h"
#include "engine/ArtImageLimits.h"
#include "engine/ArtScaledFilters.h"

#include <algorithm>
#include <memory>

namespace {
// A picture placed at natural size, made `scale` times larger (smooth).
std::unique_ptr<TGraphic> Enlarged(const TGraphic& graphic, double scale)
{
    // At least one pixel each way: a 1-pixel side at scale 0.25 rounds to 0, and Qt returns a null
    // image for an empty size.
    const QSize size(std::max(1, ScaledLength(graphic.Width(), scale)),
                     std::max(1, ScaledLength(graphic.Height(), scale)));
    QImage larger = graphic.Raster().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return std::make_unique<TImageGraphic>(std::move(larger), graphic.IsIcon());
}

bool NeedsEnlarging(const TGraphic* graphic, double scale)
{
    return graphic && !graphic->Empty() && scale != 1.0;
}

QSize ScaledSize(QSize size, double scale)
{
    return QSize(ScaledLength(size.width(), scale), ScaledLength(size.height(), scale));
}
} // namespace

TArtScaledImage::TArtScaledImage(const TString& text, const TFont& font, const TArtEffect& effect,
                                 const TArtLabelLook& look, const TArtImageFrame& frame, QSize clientSize,
                                 double scale, TRandom& random)
    : FText(text)
    , FLook(look)
    , FEngine(nullptr)
{
    FFont.Assign(&font);
    // The sign survives scaling: -11 at 1.5 becomes -16. A height of 0 stays as assigned.
    if (scale != 1.0 && font.Height() != 0)
        FFont.SetHeight(ScaledLength(font.Height(), scale));

    TArtEffect& drawn = FEngine.Effect();
    drawn.Assign(&effect);
    // A shadow's Assign leaves its alpha out (the target keeps its own):
    // the image draws the design's.
    drawn.Shadow().SetAlpha(effect.Shadow().Alpha());
    FEngine.SetScale(scale);
    FEngine.SetRandom(&random);

    // A stretched background is only cloned, since its placement fits it to the area at whatever
    // size it has.
    if (look.Background)
        FBackground.SetGraphic(NeedsEnlarging(look.Background, scale) && look.BackgroundMode != bmStretched
                                   ? Enlarged(*look.Background, scale)
                                   : look.Background->Clone());
    // The copied look still points at the caller's background; from here it uses the one held in
    // FBackground.
    FLook.Background = FBackground.Graphic();
    TPicture& texture = drawn.Texture().Picture();
    // The larger copy is built before SetGraphic replaces the picture it was made from.
    if (NeedsEnlarging(texture.Graphic(), scale) && drawn.Texture().Mode() != tmStretched)
        texture.SetGraphic(Enlarged(*texture.Graphic(), scale));

    if (frame.Mode == TDesignSizeMode::Fit) {
        // Auto size with the margin as border: text plus margin on every side.
        FLook.Align = alNone;
        FLook.AutoSize = true;
        FLook.Border = ScaledLength(frame.Margin, scale);
        FClient = QSize(0, 0);
    } else {
        // Only a preview follows the label's own auto size; a fixed frame keeps its given size, so
        // 300 x 100 at scale 2 is laid out in 600 x 200.
        FLook.AutoSize = frame.Mode == TDesignSizeMode::Preview && look.AutoSize;
        FLook.Border = ScaledLength(look.Border, scale);
        FClient = ScaledSize(frame.Mode == TDesignSizeMode::Fixed ? QSize(frame.Width, frame.Height) : clientSize,
                             scale);
    }
}

QSize TArtScaledImage::Size()
{
    const TSize size = MeasureArtLabel(FEngine, FLook, FFont, FText, FClient.width(), FClient.height());
    return QSize(size.cx, size.cy);
}

QSize TArtScaledImage::CheckedSize() { return CheckedImageSize(Size()); }

void TArtScaledImage::Render(TBitmap& target, TColor backdrop)
{
    CheckedSize();
    // One render of a design made for it (a second one would rasterise anew).
    FEngine.Mask().SetDrawsOnce(true);
    RenderArtLabel(FEngine, FLook, FFont, FText, target, FClient.width(), FClient.height(), backdrop);
    FEngine.SetCanvas(nullptr);
}

QImage TArtScaledImage::RenderWithAlpha()
{
    CheckedSize();
    // A copy, so FLook keeps its own setting for later calls. The backdrop must show through for
    // the two renders to differ where the drawing is not opaque.
    TArtLabelLook transparent = FLook;
    transparent.Transparent = true;
    TBitmap overBlack;
    TBitmap overWhite;
    // Both renders must draw the same spray and noise.
    const std::uint32_t seed = FEngine.Random().Seed();
    RenderArtLabel(FEngine, transparent, FFont, FText, overBlack, FClient.width(), FClient.height(), clBlack);
    // The first render may have advanced the generator; without this, spray that moved between the
    // renders would be taken for transparency.
    FEngine.Random().SetSeed(seed);
    RenderArtLabel(FEngine, transparent, FFont, FText, overWhite, FClient.width(), FClient.height(), clWhite);
    // Both bitmaps are locals, so the engine must let go of its canvas before they are destroyed.
    FEngine.SetCanvas(nullptr);
    return RecoverAlpha(overBlack, overWhite);
}

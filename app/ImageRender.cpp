#include "app/ImageRender.h"

#include "app/AlphaRecovery.h"
#include "artfont/ArtLabel.h"
#include "artfont/ArtScaledFilters.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::string SizeText(QSize size) { return std::to_string(size.width()) + " x " + std::to_string(size.height()); }

// A picture placed at natural size, made `scale` times larger (smooth).
void EnlargePicture(TPicture& picture, double scale)
{
    const TGraphic* graphic = picture.Graphic();
    if (!graphic || graphic->Empty() || scale == 1.0)
        return;
    const QSize size(std::max(1, ScaledLength(graphic->Width(), scale)),
                     std::max(1, ScaledLength(graphic->Height(), scale)));
    QImage larger = graphic->Raster().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.SetGraphic(std::make_unique<TImageGraphic>(std::move(larger), graphic->IsIcon()));
}

// The label's design on a label of its own, drawn `scale` times larger and
// laid out for the size mode. Never shown, never rebuilt by itself: it is not
// initialised, so its gate stays shut and only RenderImage draws.
class TScaledDesign {
public:
    TScaledDesign(TArtLabel& label, const TImageSettings& settings, QSize previewSize, double scale)
        : FLabel(std::make_unique<TArtLabel>())
    {
        TArtLabel& copy = *FLabel;
        copy.SetCaption(label.Caption());
        copy.Font().Assign(&label.Font());
        if (scale != 1.0 && label.Font().Height() != 0)
            copy.Font().SetHeight(ScaledLength(label.Font().Height(), scale));
        copy.SetColor(label.Color());
        copy.Effect().Assign(&label.Effect());
        copy.ArtFont().Effect().Assign(&label.ArtFont().Effect());
        copy.ArtFont().SetScale(scale);
        // The image continues the label's own sequence of random draws.
        copy.ArtFont().SetRandom(&label.ArtFont().Random());
        if (copy.Effect().BackGroundMode() != bmStretched)
            EnlargePicture(copy.Effect().BackGround(), scale);
        if (copy.ArtFont().Effect().Texture().Mode() != tmStretched)
            EnlargePicture(copy.ArtFont().Effect().Texture().Picture(), scale);

        if (settings.Mode == TImageSizeMode::Fit) {
            // Auto size with the margin as border: text plus margin on every side.
            copy.SetAlign(alNone);
            copy.SetAutoSize(true);
            copy.SetBorder(ScaledLength(settings.Margin, scale));
            FClient = QSize(0, 0);
        } else {
            copy.SetAlign(label.Align());
            copy.SetAutoSize(settings.Mode == TImageSizeMode::Preview && label.AutoSize());
            copy.SetBorder(ScaledLength(label.Border(), scale));
            FClient = settings.Mode == TImageSizeMode::Fixed ? QSize(settings.Width, settings.Height)
                                                             : previewSize;
            FClient = QSize(ScaledLength(FClient.width(), scale), ScaledLength(FClient.height(), scale));
        }
    }

    TArtLabel& Label() { return *FLabel; }
    QSize Client() const { return FClient; }

    QSize Measure()
    {
        TArtLabel& copy = *FLabel;
        TBitmap scratch;
        scratch.SetPixelFormat(pf24bit);
        copy.ArtFont().SetCanvas(&scratch.Canvas());
        scratch.Canvas().Font().Assign(&copy.Font());
        const int h = copy.ArtFont().TextHeight(copy.Caption());
        const int w = copy.ArtFont().TextWidth(copy.Caption());
        const TArtLayout layout = LayoutArtText(w, h, FClient.width(), FClient.height(), copy.Border(),
                                                copy.AutoSize(), copy.Align(), taLeftJustify, tlTop);
        copy.ArtFont().SetCanvas(nullptr);
        return QSize(std::max(layout.ClientWidth, 0), std::max(layout.ClientHeight, 0));
    }

private:
    std::unique_ptr<TArtLabel> FLabel;
    QSize FClient;
};

QSize CheckedSize(TScaledDesign& design)
{
    const QSize size = design.Measure();
    if (size.width() > kImageSideMax || size.height() > kImageSideMax)
        throw EImageTooLarge(size);
    return size;
}

} // namespace

EImageTooLarge::EImageTooLarge(QSize size)
    : std::runtime_error("the image would be " + SizeText(size) + " pixels, more than " +
                         std::to_string(kImageSideMax) + " on a side: choose a smaller size or scale")
    , FSize(size)
{
}

QSize ArtImageSize(TArtLabel& label, const TImageSettings& settings, QSize previewSize)
{
    TScaledDesign design(label, settings, previewSize, settings.Scale);
    return design.Measure();
}

QSize CheckedArtImageSize(TArtLabel& label, const TImageSettings& settings, QSize previewSize)
{
    TScaledDesign design(label, settings, previewSize, settings.Scale);
    return CheckedSize(design);
}

void RenderArtImage(TArtLabel& label, const TImageSettings& settings, QSize previewSize, TColor backdrop,
                    TBitmap& target)
{
    if (settings.IsPlain()) {
        label.RenderImage(target, previewSize.width(), previewSize.height(), backdrop);
        return;
    }
    TScaledDesign design(label, settings, previewSize, settings.Scale);
    CheckedSize(design);
    design.Label().RenderImage(target, design.Client().width(), design.Client().height(), backdrop);
}

QImage RenderArtImageWithAlpha(TArtLabel& label, const TImageSettings& settings, QSize previewSize)
{
    if (settings.IsPlain())
        return RenderArtWithAlpha(label, previewSize.width(), previewSize.height());
    TScaledDesign design(label, settings, previewSize, settings.Scale);
    CheckedSize(design);
    return RenderArtWithAlpha(design.Label(), design.Client().width(), design.Client().height());
}

QImage RenderArtPreview(TArtLabel& label, const TImageSettings& settings, QSize previewSize, double factor,
                        bool withAlpha, TColor backdrop)
{
    TScaledDesign design(label, settings, previewSize, factor);
    CheckedSize(design);
    const QSize client = design.Client();
    if (withAlpha)
        return RenderArtWithAlpha(design.Label(), client.width(), client.height());
    TBitmap picture;
    design.Label().RenderImage(picture, client.width(), client.height(), backdrop);
    return BitmapToImage(picture);
}

QImage BitmapToImage(const TBitmap& bitmap)
{
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

#include "app/StyleThumbnails.h"

#include "app/DesignHistory.h"
#include "app/ImageRender.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "artfont/ArtLabel.h"

#include <algorithm>

namespace {
// Room around the drawing in a thumbnail, in the design's pixels.
constexpr int kThumbnailMargin = 10;
} // namespace

TStyleThumbnailer::TStyleThumbnailer() : FForm(std::make_unique<TMainForm>()) {}

TStyleThumbnailer::~TStyleThumbnailer() = default;

QImage TStyleThumbnailer::Render(const TStyle& style, const QString& text, QSize box)
{
    FForm->TextEdit->setText(text);
    ApplyStyle(*FForm, style);
    // The hidden window's history would only grow, and unsaved changes there
    // would be written for crash recovery: it keeps none.
    FForm->History().Record();
    FForm->History().Stack().clear();
    TImageSettings settings = FForm->ImagePart().Settings();
    // The preview's size would crop a long text: show the whole drawing.
    if (settings.Mode == TImageSizeMode::Preview) {
        settings.Mode = TImageSizeMode::Fit;
        settings.Margin = kThumbnailMargin;
    }
    settings.Scale = 1;
    TArtLabel& label = *FForm->ArtLabel();
    const QSize previewSize(label.Width(), label.Height());
    const QSize full = ArtImageSize(label, settings, previewSize);
    const double factor = std::min({1.0, double(box.width()) / std::max(full.width(), 1),
                                    double(box.height()) / std::max(full.height(), 1)});
    const QImage image = RenderArtPreview(label, settings, previewSize, factor, false, clBtnFace);
    // The drawing's size rounds up: a pixel over is taken off by a smooth scale.
    if (image.width() > box.width() || image.height() > box.height())
        return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

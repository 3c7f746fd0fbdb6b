#include "app/StyleThumbnails.h"

#include "engine/Render.h"
#include "document/StyleDesign.h"
#include "document/TextLines.h"

#include <algorithm>

namespace {
// Room around the drawing in a thumbnail, in the design's pixels.
constexpr int kThumbnailMargin = 10;
} // namespace

QImage TStyleThumbnailer::Render(const TStyle& style, const QString& text, QSize box)
{
    FDesign.Text = TextOnOneLine(text);
    FDesign = ApplyStyleTo(FDesign, ReadStyleDesign(style.Name, style.File, kWindowScaleMax));
    TDesign design = FDesign;
    // The preview's size would crop a long text: show the whole drawing.
    if (design.SizeMode == TDesignSizeMode::Preview) {
        design.SizeMode = TDesignSizeMode::Fit;
        design.ImageMargin = kThumbnailMargin;
    }
    TImageRenderOptions options; // fit or fixed: no client size counts
    options.Scale = 1;
    options.Random = &FRandom;
    const QSize full = RenderSize(design, options);
    options.Zoom = std::min({1.0, double(box.width()) / std::max(full.width(), 1),
                             double(box.height()) / std::max(full.height(), 1)});
    const QImage image = ::Render(design, options).convertToFormat(QImage::Format_RGB32);
    // The drawing's size rounds up: a pixel over is taken off by a smooth scale.
    if (image.width() > box.width() || image.height() > box.height())
        return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

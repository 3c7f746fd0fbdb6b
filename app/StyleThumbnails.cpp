#include "app/StyleThumbnails.h"

#include "engine/Render.h"
#include "document/StyleDesign.h"
#include "document/TextLines.h"

#include <algorithm>

namespace {
// Room around the drawing in a thumbnail, in the design's pixels.
constexpr int kThumbnailMargin = 10;

// The zoom that fits `full` into `box`, up to the largest enlargement.
double FittingZoom(QSize full, QSize box)
{
    return std::min({TStyleThumbnailer::MaximumZoom, double(box.width()) / std::max(full.width(), 1),
                     double(box.height()) / std::max(full.height(), 1)});
}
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
    const int wanted = std::min(MinimumHeight, box.height());

    // The most words that, fitted to the box, are drawn tall enough; measured
    // without drawing. A design of a fixed size keeps its whole text.
    const QStringList words = design.Text.split(u' ', Qt::SkipEmptyParts);
    QSize full = RenderSize(design, options);
    if (design.SizeMode == TDesignSizeMode::Fit) {
        for (qsizetype count = words.size() - 1; count >= 1 && full.height() * FittingZoom(full, box) < wanted;
             --count) {
            design.Text = QStringList(words.mid(0, count)).join(u' ');
            full = RenderSize(design, options);
        }
    }
    double zoom = FittingZoom(full, box);
    if (full.height() * zoom < wanted) // one word too long: drawn tall enough, cut at the sides
        zoom = std::min(MaximumZoom, double(box.height()) / std::max(full.height(), 1));
    options.Zoom = zoom;
    FLastShot = {design.Text, zoom};
    QImage image = ::Render(design, options).convertToFormat(QImage::Format_RGB32);
    if (image.width() > box.width()) // the word's beginning, as it is read
        image = image.copy(0, 0, box.width(), image.height());
    // The drawing's size rounds up: a pixel over is taken off by a smooth scale.
    if (image.height() > box.height())
        return image.scaled(QSize(image.width(), box.height()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

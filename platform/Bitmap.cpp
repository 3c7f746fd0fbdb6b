/*
 * Keeps a bitmap's pixels in a QImage, as 8-bit grey or 24-bit BGR, and draws images through a
 * QPainter. The canvas made in the constructor points at the FImage member itself, so assigning
 * new pixels to FImage is enough for the canvas to draw on them. FWidth and FHeight are stored
 * beside the image and must change with it, because an image with a zero side is null and cannot
 * remember the other side. Views and row pointers reach straight into the pixels, so none may be
 * kept across a resize, a reload or a format change.
 */
#include "platform/Graphics.h"

#include "platform/LargeBuffers.h"
#include "platform/QtBridge.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {
// Draws an image scaled into target over what is there (its alpha honoured).
void DrawImageInto(QPainter& painter, const QRect& target, const QImage& image)
{
    if (image.isNull() || target.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Smoothing is asked for only when the size changes, so a 1:1 draw keeps its pixels sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != image.size());
    painter.drawImage(target, image);
    painter.restore();
}
} // namespace

TImageGraphic::TImageGraphic(QImage image, bool isIcon)
    : FImage(std::move(image))
    , FIcon(isIcon)
{
}

std::unique_ptr<TGraphic> TImageGraphic::Clone() const
{
    // QImage shares its pixels until one side writes, so the clone costs no pixel copy.
    return std::make_unique<TImageGraphic>(FImage, FIcon);
}

void TImageGraphic::DrawInto(QPainter& painter, const QRect& target) const
{
    DrawImageInto(painter, target, FImage);
}

TBitmap::TBitmap()
    : FCanvas(std::make_unique<TCanvas>(&FImage))
{
}

TBitmap::~TBitmap() = default;

QImage::Format TBitmap::QtFormat() const
{
    // SetSize counts 1 or 3 bytes per pixel on the strength of this pair; a third layout must be
    // added in both places.
    return FFormat == pf8bit ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == pfDevice)
        format = pf24bit;
    if (format == FFormat)
        return;
    FFormat = format;
    if (!FImage.isNull())
        FImage = FImage.convertToFormat(QtFormat());
}

bool TBitmap::SetSizeUnfilled(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return false;
    // The old pixels go first: the two never take memory together.
    FImage = QImage();
    // Zeroed before the allocation, so that a throw leaves a consistent empty bitmap.
    FWidth = FHeight = 0;
    bool zero = false;
    if (width > 0 && height > 0) {
        QImage next = NewImage(width, height, QtFormat(), &zero);
        if (next.isNull())
            throw EPlatformError("Out of memory: cannot make a bitmap of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
        FImage = std::move(next);
    }
    FWidth = width;
    FHeight = height;
    // What NewImage reported through its flag; false when the size was unchanged or a side is 0,
    // as nothing was allocated.
    return zero;
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    // Built aside and moved in last, so running out of memory leaves the old bitmap whole, unlike
    // in SetSizeUnfilled.
    QImage next;
    if (width > 0 && height > 0) {
        next = NewImage(width, height, QtFormat());
        if (next.isNull())
            throw EPlatformError("Out of memory: cannot make a bitmap of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
        const int keepW = std::min(width, FWidth);
        const int keepH = std::min(height, FHeight);
        const TBrush& brush = FCanvas->Brush();
        // Growing 4 x 3 to 6 x 5 fills columns 4-5 over all five rows, then columns 0-3 of rows
        // 3-4.
        if (brush.Style == bsSolid) {
            TCanvas fill(&next);
            fill.Brush() = brush;
            // Only the new pixels need the brush; the kept block is copied below.
            if (keepW < width)
                fill.FillRect(Rect(keepW, 0, width, height));
            if (keepH < height)
                fill.FillRect(Rect(0, keepH, keepW, height));
        } else {
            next.fill(0);
        }
        if (!FImage.isNull() && keepW > 0 && keepH > 0) {
            const int bpp = FFormat == pf8bit ? 1 : 3;
            for (int y = 0; y < keepH; ++y)
                std::memcpy(next.scanLine(y), FImage.constScanLine(y), size_t(keepW) * bpp);
        }
    }
    FImage = std::move(next);
    FWidth = width;
    FHeight = height;
}

std::uint8_t* TBitmap::ScanLine(int row)
{
    // The null test matters beside the range: a 0 x 5 bitmap has FHeight 5 but no pixels.
    if (row < 0 || row >= FHeight || FImage.isNull())
        return nullptr;
    return FImage.scanLine(row);
}

const std::uint8_t* TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= FHeight || FImage.isNull())
        return nullptr;
    return FImage.constScanLine(row);
}

Rgb24View TBitmap::View24()
{
    if (FImage.isNull())
        return {};
    // Rows can be longer than FWidth * 3 bytes, so step by the image's own stride. The format is
    // not checked here.
    return Rgb24View{FImage.bits(), FWidth, FHeight, FImage.bytesPerLine()};
}

MaskView TBitmap::View8()
{
    if (FImage.isNull())
        return {};
    return MaskView{FImage.bits(), FWidth, FHeight, FImage.bytesPerLine()};
}

TCanvas& TBitmap::Canvas() { return *FCanvas; }

void TBitmap::SetPalette(std::unique_ptr<TLogPalette> palette) { FPalette = std::move(palette); }

std::unique_ptr<TLogPalette> TBitmap::ReleasePalette() { return std::move(FPalette); }

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(this);
    return copy;
}

void TBitmap::Assign(const TPersistent* source)
{
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        if (bitmap == this)
            return;
        FFormat = bitmap->FFormat;
        // A deep copy, so the two bitmaps share no pixels. The palette is not carried over, here
        // or in Clone.
        FImage = bitmap->FImage.copy();
        FWidth = bitmap->FWidth;
        FHeight = bitmap->FHeight;
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::DrawInto(QPainter& painter, const QRect& target) const
{
    DrawImageInto(painter, target, FImage);
}

void TBitmap::LoadFromImage(const QImage& image)
{
    // The bitmap keeps its own format and the image is converted to it, whereas Assign takes over
    // the source's format.
    FImage = image.convertToFormat(QtFormat());
    FWidth = FImage.width();
    FHeight = FImage.height();
}

// A picture into the encoder of the requested format.
#include "export/ImageExport.h"

#include "export/BmpEncoder.h"
#include "export/GifEncoder.h"
#include "export/JpegEncoder.h"
#include "export/PngEncoder.h"

#include <stdexcept>

void ExportBitmap(const TBitmap& picture, const TImageEncoding& encoding, const TImageTarget& target)
{
    switch (encoding.Format) {
    case ExportFormat::Png:
        WritePng(picture, target, encoding.ColorKeyed ? std::optional<TColor>(encoding.Backdrop) : std::nullopt);
        break;
    case ExportFormat::Jpeg: WriteJpeg(picture, target, encoding.JpegQuality); break;
    case ExportFormat::Gif: WriteGif(picture, target, encoding.ColorKeyed); break;
    case ExportFormat::Bmp: WriteBmp(picture, target); break;
    case ExportFormat::PngAlpha:
        throw std::invalid_argument("a PNG with an alpha channel is written from a picture that has one");
    }
}

void ExportImage(const QImage& picture, const TImageEncoding& encoding, const TImageTarget& target)
{
    if (encoding.Format == ExportFormat::PngAlpha) {
        WritePngWithAlpha(picture, target);
        return;
    }
    TBitmap pixels; // Render's 24-bit pixels are already the bitmap's: shared, not copied
    pixels.LoadFromImage(picture);
    ExportBitmap(pixels, encoding, target);
}

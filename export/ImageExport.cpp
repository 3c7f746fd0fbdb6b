// A picture into the encoder of the requested format.
#include "export/ImageExport.h"

#include "export/BmpEncoder.h"
#include "export/GifEncoder.h"
#include "export/JpegEncoder.h"
#include "export/PngEncoder.h"
#include "export/WebpEncoder.h"

#include <stdexcept>

void ExportBitmap(const TBitmap& picture, const TImageEncoding& encoding, const TImageTarget& target)
{
    // With no default case, a compiler that checks enum switches can point out a newly added
    // format.
    switch (encoding.Format) {
    case ExportFormat::Png:
        // Backdrop counts only when ColorKeyed is set; otherwise nullopt tells the encoder that no
        // colour is keyed.
        WritePng(picture, target, encoding.ColorKeyed ? std::optional<TColor>(encoding.Backdrop) : std::nullopt,
                 encoding.Dpi);
        break;
    case ExportFormat::Jpeg: WriteJpeg(picture, target, encoding.Dpi, encoding.JpegQuality); break;
    case ExportFormat::Gif: WriteGif(picture, target, encoding.ColorKeyed); break;
    case ExportFormat::Bmp: WriteBmp(picture, target); break;
    // ExportImage handles this format before it gets here, so only a direct call can raise this.
    case ExportFormat::PngAlpha:
        throw std::invalid_argument("a PNG with an alpha channel is written from a picture that has one");
    case ExportFormat::Webp: WriteWebp(picture.Image(), target, encoding.Quality); break;
    case ExportFormat::Svg:
    case ExportFormat::Pdf: throw std::invalid_argument("SVG and PDF are written from the design, not its pixels");
    }
}

void ExportImage(const QImage& picture, const TImageEncoding& encoding, const TImageTarget& target)
{
    // Both formats that can carry alpha leave before the picture becomes a TBitmap, whose 24-bit
    // pixels have no room for it.
    if (encoding.Format == ExportFormat::PngAlpha) {
        WritePngWithAlpha(picture, target, encoding.Dpi);
        return;
    }
    if (encoding.Format == ExportFormat::Webp) {
        WriteWebp(picture, target, encoding.Quality);
        return;
    }
    TBitmap pixels; // Render's 24-bit pixels are already the bitmap's: shared, not copied
    pixels.LoadFromImage(picture);
    // SVG and PDF are not caught above; the switch in ExportBitmap refuses them.
    ExportBitmap(pixels, encoding, target);
}

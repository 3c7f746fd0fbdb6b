// The art label's picture into the encoder of the requested format.
#include "app/ImageExport.h"

#include "app/AlphaRecovery.h"
#include "export/BmpEncoder.h"
#include "export/GifEncoder.h"
#include "app/ImageRender.h"
#include "export/JpegEncoder.h"
#include "export/PngEncoder.h"
#include "artfont/ArtLabel.h"

namespace {

void TakePicture(TArtLabel& label, const TExportRequest& request, TBitmap& picture)
{
    if (!request.Image.IsPlain())
        RenderArtImage(label, request.Image, request.Size.value_or(QSize(label.Width(), label.Height())),
                       request.Backdrop, picture);
    else if (request.Size)
        label.RenderImage(picture, request.Size->width(), request.Size->height(), request.Backdrop);
    else
        label.CaptureImage(picture, request.Backdrop);
}

} // namespace

void ExportArtImage(TArtLabel& label, const TExportRequest& request)
{
    if (request.Format == ExportFormat::PngAlpha) {
        const QSize size = request.Size.value_or(QSize(label.Width(), label.Height()));
        if (!request.Image.IsPlain()) {
            WritePngWithAlpha(RenderArtImageWithAlpha(label, request.Image, size), request.FileName);
            return;
        }
        WritePngWithAlpha(RenderArtWithAlpha(label, size.width(), size.height()), request.FileName);
        return;
    }
    TBitmap picture;
    TakePicture(label, request, picture);
    switch (request.Format) {
    case ExportFormat::Png:
        WritePng(picture, request.FileName,
                 request.ColorKeyed ? std::optional<TColor>(request.Backdrop) : std::nullopt);
        break;
    case ExportFormat::Jpeg: WriteJpeg(picture, request.FileName); break;
    case ExportFormat::Gif: WriteGif(picture, request.FileName, request.ColorKeyed); break;
    case ExportFormat::Bmp: WriteBmp(picture, request.FileName); break;
    case ExportFormat::PngAlpha: break; // handled above
    }
}

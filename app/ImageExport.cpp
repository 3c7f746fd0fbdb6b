// The art label's picture into the encoder of the requested format.
#include "app/ImageExport.h"

#include "app/AlphaRecovery.h"
#include "app/ImageRender.h"
#include "engine/ArtLabel.h"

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
    const TImageEncoding encoding{request.Format, request.ColorKeyed, request.Backdrop};
    if (request.Format == ExportFormat::PngAlpha) {
        const QSize size = request.Size.value_or(QSize(label.Width(), label.Height()));
        if (!request.Image.IsPlain()) {
            ExportImage(RenderArtImageWithAlpha(label, request.Image, size), encoding, request.FileName);
            return;
        }
        ExportImage(RenderArtWithAlpha(label, size.width(), size.height()), encoding, request.FileName);
        return;
    }
    TBitmap picture;
    TakePicture(label, request, picture);
    ExportBitmap(picture, encoding, request.FileName);
}

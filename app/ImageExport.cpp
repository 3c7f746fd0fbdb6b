// The art label's picture into the encoder of the requested format.
#include "app/ImageExport.h"

#include "app/AlphaRecovery.h"
#include "app/ImageRender.h"
#include "engine/ArtLabel.h"

namespace {

// Non-plain image settings come first and need a preview size, so the label's own size stands in
// when Size is unset. With plain settings, a given Size is rendered and no Size captures the label
// as it stands.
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
    // Both ways through this block return, so TakePicture, which works with a backdrop, is reached
    // only by the other formats.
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

QString PictureNameFromText(const QString& text)
{
    constexpr qsizetype kLongest = 60;
    QString name;
    for (const QChar c : text) {
        // An unfit character becomes a blank instead of vanishing, so words stay apart: "a/b"
        // gives "a b", and simplified() then merges runs of blanks.
        const bool unfit = c == u'/' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        name += unfit || c.isSpace() ? u' ' : c;
    }
    name = name.simplified();
    while (name.startsWith(u'.'))
        name.remove(0, 1); // no hidden file
    // Cutting at 60 characters can leave a blank at the end, which trimmed() takes off.
    name = name.left(kLongest).trimmed();
    return name.isEmpty() ? QStringLiteral("Lettrivex") : name;
}

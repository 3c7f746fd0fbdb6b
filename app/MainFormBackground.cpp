// Exports and copies of large images off the window's thread
// (BackgroundJob.h). The job gets a copy of the design shown and of the
// label's random generator; once it is done the label's generator goes on
// from where the job's left off, so the window's draws run on in one
// sequence as they do for an export made on the window's thread. Images up
// to TMainFormImage::kBackgroundPixels, and the preview-size image at 1x (the
// label's own pixels), are exported and copied at once, as they always were.
#include "app/MainForms.h"

#include "app/BackgroundJob.h"
#include "app/DesignBindings.h"
#include "app/MainFormImage.h"
#include "engine/ArtLabel.h"
#include "engine/Render.h"
#include "export/ImageExport.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {
// What a job draws: the design as the window shows it, with a generator of its own.
struct TJobImage {
    TDesign Design;
    TImageRenderOptions Options;
    std::shared_ptr<TRandom> Random;

    QImage Render() const
    {
        TImageRenderOptions options = Options;
        options.Random = Random.get();
        return ::Render(Design, options);
    }
};

TJobImage JobImage(TMainForm& form, bool alpha)
{
    TJobImage job{DesignShown(form), form.ImagePart().ExportRenderOptions(alpha),
                  std::make_shared<TRandom>(form.ArtLabel()->ArtFont().Random())};
    return job;
}

QString SizeText(const TMainForm& form)
{
    const qint64 pixels = form.ImagePart().ExportPixels();
    return QStringLiteral("%1 megapixels").arg(double(pixels) / 1e6, 0, 'f', 1);
}
} // namespace

TBackgroundJob* TMainForm::RunningJob() const
{
    return findChild<TBackgroundJob*>(QStringLiteral("BackgroundJob"), Qt::FindDirectChildrenOnly);
}

void TMainForm::StartExport(const QString& fileName, int filterIndex)
{
    const ExportFormat format = ExportFormatAt(filterIndex);
    // The formats drawn as one picture and encoded from it; the others
    // (outlines, WebP's own way with transparency) are written as ExportImage writes them.
    const bool pictureFormat = format == ExportFormat::Png || format == ExportFormat::Jpeg
                               || format == ExportFormat::Gif || format == ExportFormat::Bmp
                               || format == ExportFormat::PngAlpha;
    if (!pictureFormat || FImage->Settings().IsPlain()
        || FImage->ExportPixels() <= TMainFormImage::kBackgroundPixels) {
        try {
            ExportImage(fileName, filterIndex);
        } catch (const std::exception& error) {
            FDialogs->ShowError(QString::fromUtf8(error.what()));
        }
        return;
    }
    const TJobImage image = JobImage(*this, format == ExportFormat::PngAlpha);
    TImageEncoding encoding;
    encoding.Format = format;
    encoding.ColorKeyed = TransparentCheckBox->isChecked();
    encoding.Backdrop = clBtnFace;
    encoding.JpegQuality = FJpegQuality;
    // The print resolution once it is set, as ExportImage writes it.
    if (image.Design.Dpi != kDefaultDpi)
        encoding.Dpi = image.Design.Dpi;
    TBackgroundJob::Start(
        *this, QStringLiteral("Saving %1 (%2) ...").arg(QFileInfo(fileName).fileName(), SizeText(*this)),
        [image, encoding, fileName](const std::atomic_bool& cancelled) {
            const QImage picture = image.Render();
            if (!cancelled)
                ::ExportImage(picture, encoding, fileName);
        },
        [this, random = image.Random] { FArtLabel->ArtFont().Random() = *random; },
        [this](const QString& message) { FDialogs->ShowError(message); });
}

void TMainForm::CopyInBackground()
{
    const bool alpha = TransparentCheckBox->isChecked();
    const TJobImage image = JobImage(*this, alpha);
    auto bytes = std::make_shared<QByteArray>();
    TImageEncoding encoding;
    encoding.Format = alpha ? ExportFormat::PngAlpha : ExportFormat::Png;
    TBackgroundJob::Start(
        *this, QStringLiteral("Copying the image (%1) ...").arg(SizeText(*this)),
        [image, encoding, bytes](const std::atomic_bool& cancelled) {
            const QImage picture = image.Render();
            if (!cancelled)
                ::ExportImage(picture, encoding, TImageTarget::InMemory(*bytes, QStringLiteral("the copied image")));
        },
        [this, bytes, random = image.Random] {
            FArtLabel->ArtFont().Random() = *random;
            // Encoded already: the clipboard hands these bytes to whoever
            // pastes, with no conversion on the window's thread.
            auto* data = new QMimeData;
            data->setData(QStringLiteral("image/png"), *bytes);
            QGuiApplication::clipboard()->setMimeData(data);
        },
        [this](const QString& message) { FDialogs->ShowError(message); });
}

// The export button: the image saved as a PNG, JPEG, GIF, BMP or WebP image,
// as a PNG with a true alpha channel, or as an SVG or PDF of outlines, each by
// its format's encoder (the file types are the table in
// export/ImageFormats.cpp). The size is checked before a name is asked for,
// the name offered at first is made from the text, and a JPEG's quality is
// asked (100 at first, as JPEGs always were). At preview
// size and 1x the image is the preview's own pixels; otherwise the window's
// design is rendered (MainFormImage.h). With Transparent ticked, JPEG and BMP,
// which cannot be transparent, are saved only after the person says yes.
#include "app/MainForms.h"

#include "app/DesignBindings.h"

#include "export/BmpEncoder.h"
#include "export/GifEncoder.h"
#include "export/ImageFormats.h"
#include "export/JpegEncoder.h"
#include "app/ImageExport.h"
#include "app/ImageRender.h"
#include "app/MainFormImage.h"
#include "engine/ArtLabel.h"
#include "export/PngEncoder.h"
#include "export/WebpEncoder.h"
#include "platform/Graphics.h"
#include "platform/QtBridge.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {
// The name of a format that cannot keep what Transparent makes transparent;
// null for one that keeps it (a colour key or an alpha channel).
const char* FormatWithoutTransparency(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Jpeg: return "JPEG";
    case ExportFormat::Bmp: return "BMP";
    default: return nullptr;
    }
}

// With Transparent ticked, a format without transparency would give the
// panel's grey instead of a see-through background: the export goes ahead
// only once the person has been told and says yes.
bool MayLoseTransparency(IFormDialogs& dialogs, bool transparent, ExportFormat format)
{
    const char* name = FormatWithoutTransparency(format);
    if (!transparent || !name)
        return true;
    const QString grey = ToQColor(ColorToRGB(clBtnFace)).name();
    return dialogs.AskYesNo(QStringLiteral("%1 has no transparency: the background is saved in the preview's grey "
                                           "(%2), not transparent. Save anyway? (PNG and GIF keep it transparent.)")
                                .arg(QString::fromLatin1(name), grey));
}

// Whether the export may write fileName: an existing file (or a link of that
// name) is replaced only when the person says yes.
bool MayWrite(IFormDialogs& dialogs, const QString& fileName)
{
    const QFileInfo existing(fileName);
    if (!existing.exists() && !existing.isSymLink())
        return true;
    return dialogs.AskYesNo(QStringLiteral("%1 already exists. Replace it?").arg(existing.fileName()));
}
} // namespace

void TMainForm::SaveasButtonClick()
{
    // An image too large to make is said before a name is asked for.
    try {
        CheckedArtImageSize(*FArtLabel, FImage->Settings(), QSize(FArtLabel->Width(), FArtLabel->Height()));
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
        return;
    }
    const QString suggested = FSavePictureName.isEmpty() ? PictureNameFromText(TextEdit->text()) : FSavePictureName;
    const std::optional<ImageTarget> target = FDialogs->SavePicture(suggested);
    if (!target)
        return;
    try {
        // A typed extension of an offered format chooses the format; any
        // other name takes the chosen filter's extension.
        const int filterIndex = FilterIndexForName(target->name, target->filterIndex);
        const QString fileName = CorrectExportFileName(target->name, filterIndex);
        FSavePictureName = fileName;
        if (!MayLoseTransparency(*FDialogs, TransparentCheckBox->isChecked(), ExportFormatAt(filterIndex)))
            return;
        if (ExportFormatAt(filterIndex) == ExportFormat::Jpeg) {
            const std::optional<int> quality = FDialogs->AskJpegQuality(FJpegQuality);
            if (!quality)
                return;
            FJpegQuality = std::clamp(*quality, 1, kJpegQualityMax);
        }
        if (!MayWrite(*FDialogs, fileName))
            return;
        StartExport(fileName, filterIndex);
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::ExportImage(const QString& fileName, int filterIndex)
{
    // The image's own size and scale; at their start-up values, the preview's pixels.
    const ExportFormat format = ExportFormatAt(filterIndex);
    if (format == ExportFormat::Svg || format == ExportFormat::Pdf) {
        FImage->ExportOutlines(fileName, format == ExportFormat::Pdf);
        return;
    }
    // PNG and JPEG say the print resolution once it is set; until then they
    // are written as they always were.
    const int dpiSet = DesignShown(*this).Dpi;
    const std::optional<int> dpi = dpiSet != kDefaultDpi ? std::optional<int>(dpiSet) : std::nullopt;
    if (format == ExportFormat::PngAlpha) {
        WritePngWithAlpha(FImage->AlphaImage(), fileName, dpi);
        return;
    }
    TBitmap picture;
    FImage->TakePicture(picture);
    // With Transparent ticked, PNG and GIF key out what shows the panel's colour.
    const bool colorKeyed = TransparentCheckBox->isChecked();
    switch (format) {
    case ExportFormat::Png:
        WritePng(picture, fileName, colorKeyed ? std::optional<TColor>(clBtnFace) : std::nullopt, dpi);
        break;
    case ExportFormat::Jpeg: WriteJpeg(picture, fileName, dpi, FJpegQuality); break;
    case ExportFormat::Gif: WriteGif(picture, fileName, colorKeyed); break;
    case ExportFormat::Bmp: WriteBmp(picture, fileName); break;
    case ExportFormat::PngAlpha: break; // above
    // A WebP keeps a transparent design's true alpha, lossless.
    case ExportFormat::Webp:
        WriteWebp(colorKeyed ? FImage->AlphaImage() : picture.Image(), fileName, std::nullopt);
        break;
    case ExportFormat::Svg:
    case ExportFormat::Pdf: break; // above
    }
}

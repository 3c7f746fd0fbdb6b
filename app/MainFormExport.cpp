// The export button: the preview saved as a PNG, JPEG, GIF or BMP image, or as
// a PNG with a true alpha channel.
#include "app/MainForms.h"

#include "app/ImageExport.h"
#include "app/ImageFormats.h"
#include "app/MainFormImage.h"
#include "artfont/ArtLabel.h"

#include <exception>

void TMainForm::SaveasButtonClick()
{
    const std::optional<ImageTarget> target = FDialogs->SavePicture(FSavePictureName);
    if (!target)
        return;
    try {
        // The format follows the chosen filter, never the typed extension.
        const QString fileName = CorrectExportFileName(target->name, target->filterIndex);
        FSavePictureName = fileName;
        ExportImage(fileName, target->filterIndex);
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::ExportImage(const QString& fileName, int filterIndex)
{
    TExportRequest request;
    request.FileName = fileName;
    request.Format = ExportFormatAt(filterIndex);
    request.ColorKeyed = TransparentCheckBox->isChecked();
    // MainPanel paints the button face; a transparent label shows it.
    request.Backdrop = clBtnFace;
    // The image's own size and scale; at their start-up values, the preview's pixels.
    request.Image = FImage->Settings();
    ExportArtImage(*FArtLabel, request);
}

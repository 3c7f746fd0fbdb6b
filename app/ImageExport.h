// Exporting the art label's picture as an image file: takes the picture in
// the form the format needs and hands it to that format's encoder. The main
// window's export button and lettrivex-render both export through here.
//
// The picture is either the label as the screen shows it, at the label's own
// size (what the window exports), or the label's settings rendered at a given
// client size (what lettrivex-render exports); for the same size and settings
// the two are the same pixels.
//
// The picture goes to the encoders through ExportBitmap and ExportImage
// (export/ImageExport.h, which says what each format makes of it); PngAlpha
// takes the recovered coverage (AlphaRecovery.h), no background at all.
#pragma once

#include "export/ImageExport.h"
#include "export/ImageFormats.h"
#include "app/ImageSettings.h"
#include "platform/Types.h"

#include <QSize>
#include <QString>

#include <optional>

class TArtLabel;

struct TExportRequest {
    QString FileName;
    ExportFormat Format = ExportFormat::Png;
    // The window's Transparent box: a colour-keyed PNG or GIF.
    bool ColorKeyed = false;
    // What shows through a transparent label (the preview panel's colour),
    // and the PNG's transparent colour.
    TColor Backdrop = clBtnFace;
    // The client size to render at; none for the label as shown.
    std::optional<QSize> Size;
    // The image's own size mode and scale (ImageRender.h); Size, or else the
    // label's size, is then the preview size. The default is the label's
    // picture as it always was.
    TImageSettings Image;
};

void ExportArtImage(TArtLabel& label, const TExportRequest& request);

// The file name the save-picture dialog suggests for a text, without an
// extension (the chosen file type adds it): the text's first 60 characters,
// with what a file name cannot hold ("/", control characters) and runs of
// blanks made single spaces, no leading dot; "Lettrivex" when nothing is left.
QString PictureNameFromText(const QString& text);

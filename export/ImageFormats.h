// The image formats the preview can be exported in, and the helpers the four
// encoders share.
//
// Formats: each has a filter index (its 1-based position in the save dialog's
// filter list), the description shown in the dialog, a file pattern and the
// lower-case extension that names it. The list grows by appending a value to
// ExportFormat and a row to the table in ImageFormats.cpp; filter indices
// follow the table's order.
//
// File names: a typed extension of an offered format chooses that format
// (FilterIndexForName); CorrectExportFileName makes any other name carry the
// selected filter's extension. A name's extension is the text from its last "." to its end,
// provided no "/" follows that dot (on Linux "/" is the only folder separator:
// "\" and ":" are ordinary file-name characters here).
//
// Encoders' shared contract: every encoder refuses an empty bitmap before it
// touches the disk, and writes through SaveFileAtomically (platform/AtomicFile.h),
// so a failed export leaves no partial file and never replaces an existing one.
// Failures raise EPlatformError with a message that names the file and the reason.
// An encoder writes to a TImageTarget: a file, or memory (the same bytes, for
// the render service's answers), which then names the image in its messages.
#pragma once

#include "platform/AtomicFile.h"
#include "platform/Graphics.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

// PngAlpha: a PNG with a true alpha channel (colour type 6): the picture
// without its background, every edge with its real coverage.
// Webp: a WebP still (or animation); Svg and Pdf: the design as vector
// outlines and picture layers (VectorExport.h), made from the design rather
// than from its pixels.
enum class ExportFormat { Png, Jpeg, Gif, Bmp, PngAlpha, Webp, Svg, Pdf };

struct ExportFormatInfo {
    ExportFormat Format;
    const char* Description; // shown in the dialog, e.g. "Bitmaps (*.bmp)"
    const char* Pattern;     // e.g. "*.bmp"
    const char* Extension;   // lower case with its dot, e.g. ".bmp"
};

// Every format in the dialog's filter order (filter index 1 is the first).
std::span<const ExportFormatInfo> ExportFormats();

const ExportFormatInfo& ExportFormatInfoOf(ExportFormat format);
int FilterIndexOf(ExportFormat format);
// The format of a 1-based filter index; std::out_of_range for any other index.
ExportFormat ExportFormatAt(int filterIndex);

// The descriptions in filter order, and the same joined as a QFileDialog
// name filter ("Desc1 (*.png);;Desc2 (*.jpg);;...").
QStringList ExportFilterList();
QString ExportFilter();

// The name's extension, lower-cased, with its dot; empty when it has none.
QString FileNameExtension(const QString& fileName);

// The name with the extension of the format at filterIndex: unchanged when its
// extension already matches (case aside), otherwise everything from its last
// dot is replaced, or the extension appended when it has none.
// std::out_of_range for a filter index outside the table.
QString CorrectExportFileName(const QString& fileName, int filterIndex);

// The filter index a typed name is exported with: the chosen one, unless the
// name ends in the extension of another offered format (.png, .jpg, .gif,
// .bmp, any case), whose index it then is: a typed banner.jpg is a JPEG
// whatever filter was left selected. std::out_of_range as ExportFormatAt.
int FilterIndexForName(const QString& fileName, int filterIndex);

// The format a file name asks for by its extension (.png, .jpg, .jpeg, .gif,
// .bmp, .webp, .svg, .pdf, any case); .png gives the plain PNG, never PngAlpha. Raises EPlatformError naming the file for anything else.
ExportFormat FormatFromExtension(const QString& fileName);

// --- Shared by the encoders -------------------------------------------------

// Where an encoder's bytes go: the file Name, replaced only once complete
// (SaveFileAtomically); or, for a target made by InMemory, the buffer Bytes,
// which then holds exactly what the file would, Name only naming the image in
// messages. A file name converts to a target, so an encoder is called with one.
struct TImageTarget {
    TImageTarget(const QString& fileName) : Name(fileName) {}
    static TImageTarget InMemory(QByteArray& bytes, const QString& name)
    {
        TImageTarget target(name);
        target.Bytes = &bytes;
        return target;
    }

    QString Name;
    QByteArray* Bytes = nullptr;
    // How a file's save makes its name durable (TAtomicFile::Commit).
    TAtomicFile::TFolderSync FolderSync = TAtomicFile::TFolderSync::Now;
};

// Runs writeContent on a stream to the target, under SaveFileAtomically's
// contract (stdio calls only, no fclose, no fileno). A buffer is replaced only
// when the whole content is written; a write error or an exception leaves it
// as it was.
void WriteImageBytes(const TImageTarget& target, const std::function<void(std::FILE*)>& writeContent);

// Raises EPlatformError "Cannot export an empty image to <file>" when the
// bitmap has no pixels.
void RequireExportable(int width, int height, const QString& fileName);

// Copies row `row` (from the top) of a pf24bit or pf8bit bitmap as R, G, B
// triples into rgb, which holds at least 3 x Width() bytes.
void ReadRgbRow(const TBitmap& bitmap, int row, std::uint8_t* rgb);

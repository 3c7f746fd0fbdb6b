// The export formats table, the file-name rule, and the row access the
// encoders share. See ImageFormats.h for the contract.
#include "export/ImageFormats.h"

#include "platform/AtomicFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <stdexcept>
#include <string>

namespace {

// The order matters: a filter index is a row's position plus one, and searches by extension take
// the first match, so Png must stay ahead of PngAlpha for ".png" to mean the plain one.
constexpr std::array<ExportFormatInfo, 8> kFormats{{
    {ExportFormat::Png, "Portable Network Graphics (*.png)", "*.png", ".png"},
    {ExportFormat::Jpeg, "JPEG Image File (*.jpg)", "*.jpg", ".jpg"},
    {ExportFormat::Gif, "GIF Image File (*.gif)", "*.gif", ".gif"},
    {ExportFormat::Bmp, "Bitmaps (*.bmp)", "*.bmp", ".bmp"},
    {ExportFormat::PngAlpha, "PNG with alpha channel (*.png)", "*.png", ".png"},
    {ExportFormat::Webp, "WebP Image File (*.webp)", "*.webp", ".webp"},
    {ExportFormat::Svg, "SVG with text outlines (*.svg)", "*.svg", ".svg"},
    {ExportFormat::Pdf, "PDF with text outlines (*.pdf)", "*.pdf", ".pdf"},
}};

// Position of the extension's dot, or -1 when the name has no extension.
qsizetype ExtensionDot(const QString& fileName)
{
    // A dot followed by a slash belongs to a folder: "v1.2/logo" has no extension.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || fileName.indexOf(u'/', dot) >= 0)
        return -1;
    return dot;
}


} // namespace

std::span<const ExportFormatInfo> ExportFormats() { return kFormats; }

// The reference points into the static table, so it stays valid, and FilterIndexOf relies on that
// to work out the row's position.
const ExportFormatInfo& ExportFormatInfoOf(ExportFormat format)
{
    for (const ExportFormatInfo& info : kFormats)
        if (info.Format == format)
            return info;
    throw std::out_of_range("Unknown export format");
}

int FilterIndexOf(ExportFormat format)
{
    // Gif is the third row, at offset 2, and so gets index 3.
    return static_cast<int>(&ExportFormatInfoOf(format) - kFormats.data()) + 1;
}

ExportFormat ExportFormatAt(int filterIndex)
{
    // Indices start at 1, so 0 has to be refused before the subtraction below.
    if (filterIndex < 1 || filterIndex > static_cast<int>(kFormats.size()))
        throw std::out_of_range("No export format has filter index " + std::to_string(filterIndex));
    return kFormats[filterIndex - 1].Format;
}

QStringList ExportFilterList()
{
    QStringList list;
    for (const ExportFormatInfo& info : kFormats)
        list << QString::fromUtf8(info.Description);
    return list;
}

// Qt's file dialogs expect ";;" between filters.
QString ExportFilter() { return ExportFilterList().join(QStringLiteral(";;")); }

QString FileNameExtension(const QString& fileName)
{
    const qsizetype dot = ExtensionDot(fileName);
    // The dot is kept and the case folded: "Logo.PNG" gives ".png", the form the table uses.
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

QString CorrectExportFileName(const QString& fileName, int filterIndex)
{
    const QString wanted = QString::fromUtf8(ExportFormatInfoOf(ExportFormatAt(filterIndex)).Extension);
    // A matching name comes back untouched, capitals included.
    if (FileNameExtension(fileName) == wanted)
        return fileName;
    const qsizetype dot = ExtensionDot(fileName);
    // With filter index 1, both "logo" and "logo.gif" become "logo.png".
    return (dot < 0 ? fileName : fileName.left(dot)) + wanted;
}

int FilterIndexForName(const QString& fileName, int filterIndex)
{
    const QString extension = FileNameExtension(fileName);
    // The current filter is tried first, so a ".png" name keeps PngAlpha at index 5 instead of
    // falling back to Png at 1.
    if (extension == QLatin1String(ExportFormatInfoOf(ExportFormatAt(filterIndex)).Extension))
        return filterIndex;
    for (const ExportFormatInfo& info : kFormats)
        if (extension == QLatin1String(info.Extension))
            return FilterIndexOf(info.Format);
    return filterIndex;
}

ExportFormat FormatFromExtension(const QString& fileName)
{
    const QString extension = FileNameExtension(fileName);
    // The table lists only ".jpg" for JPEG, so the longer spelling is matched by hand.
    if (extension == QLatin1String(".jpeg"))
        return ExportFormat::Jpeg;
    for (const ExportFormatInfo& info : kFormats)
        if (extension == QLatin1String(info.Extension))
            return info.Format;
    const std::string what = extension.isEmpty() ? std::string("it has no extension")
                                                 : "\"" + Utf8(extension) + "\" is not an image type it can write";
    throw EPlatformError("Cannot export " + Utf8(fileName) + ": " + what +
                         " (use .png, .jpg, .jpeg, .gif, .bmp, .webp, .svg or .pdf)");
}

void WriteImageBytes(const TImageTarget& target, const std::function<void(std::FILE*)>& writeContent)
{
    if (!target.Bytes) {
        SaveFileAtomically(target.Name, writeContent, target.FolderSync);
        return;
    }
    // A stream into memory takes every stdio call the encoders make.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = ::open_memstream(&buffer, &size);
    if (!stream)
        throw std::bad_alloc();
    // Cleans up on every way out, including a throw from writeContent. It holds references, so it
    // sees the stream nulled below and the buffer's final address. The stream is closed before the
    // buffer is freed because closing may still write to it.
    struct TRelease {
        std::FILE*& Stream;
        char*& Buffer;
        ~TRelease()
        {
            if (Stream)
                std::fclose(Stream);
            std::free(Buffer);
        }
    } release{stream, buffer};
    writeContent(stream);
    // Flushing brings out an error in the last buffered bytes, and ferror one from earlier writes.
    // Both must be asked before the stream is closed.
    const bool failed = std::fflush(stream) != 0 || std::ferror(stream);
    // Nulling the stream first keeps the release above from closing it twice.
    std::fclose(std::exchange(stream, nullptr)); // sets buffer and size to the whole content
    if (failed)
        throw EPlatformError("Unable to write to " + Utf8(target.Name) + ": out of memory");
    *target.Bytes = QByteArray(buffer, qsizetype(size));
}

void RequireExportable(int width, int height, const QString& fileName)
{
    // The encoders shown call this before they open the target, so a refused picture leaves an
    // existing file alone.
    if (width <= 0 || height <= 0)
        throw EPlatformError("Cannot export an empty image to " + Utf8(fileName));
}

// The caller provides at least three bytes per pixel of width; a longer buffer, such as WriteBmp's
// padded row, keeps its tail unchanged.
void ReadRgbRow(const TBitmap& bitmap, int row, std::uint8_t* rgb)
{
    const std::uint8_t* src = bitmap.ScanLine(row);
    const int width = bitmap.Width();
    // An 8-bit pixel is taken as a grey level and repeated in all three channels.
    if (bitmap.PixelFormat() == pf8bit) {
        for (int x = 0; x < width; ++x, rgb += 3)
            rgb[0] = rgb[1] = rgb[2] = src[x];
        return;
    }
    // Other bitmaps are read as blue, green, red: bytes 10, 20, 30 come out as 30, 20, 10.
    for (int x = 0; x < width; ++x, src += 3, rgb += 3) {
        rgb[0] = src[2];
        rgb[1] = src[1];
        rgb[2] = src[0];
    }
}

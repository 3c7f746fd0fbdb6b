// The export formats table, the file-name rule, and the safe file writing the
// encoders share. See ImageFormats.h for the contract.
#include "app/ImageFormats.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The order matters: an entry's position plus one is its filter index, and ExportFilterList lists
// the descriptions in the same order. Extensions must be lower case, because they are compared
// with the lower-cased result of FileNameExtension.
constexpr std::array<ExportFormatInfo, 4> kFormats{{
    {ExportFormat::Png, "Portable Network Graphics (*.png)", "*.png", ".png"},
    {ExportFormat::Jpeg, "JPEG Image File (*.jpg)", "*.jpg", ".jpg"},
    {ExportFormat::Gif, "GIF Image File (*.gif)", "*.gif", ".gif"},
    {ExportFormat::Bmp, "Bitmaps (*.bmp)", "*.bmp", ".bmp"},
}};

// Position of the extension's dot, or -1 when the name has no extension.
qsizetype ExtensionDot(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A slash after the last dot means the dot belongs to a folder: in "/a.b/pic" the dot is at 2
    // and a slash follows at 4, so the name has no extension.
    if (dot < 0 || fileName.indexOf(u'/', dot) >= 0)
        return -1;
    return dot;
}

std::string Utf8(const QString& s) { return s.toStdString(); }

[[noreturn]] void ThrowUnableToWrite(const QString& fileName, int error)
{
    // A stream can report failure with errno still 0, and strerror(0) would then describe a
    // success.
    const std::string reason = error != 0 ? std::strerror(error) : "write error";
    throw EPlatformError("Unable to write to " + Utf8(fileName) + ": " + reason);
}

// The mode a new file gets from open(): 0666 less the process umask. Reading
// the umask means setting it; the program has a single thread.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    return 0666 & ~mask;
}

} // namespace

std::span<const ExportFormatInfo> ExportFormats() { return kFormats; }

// Returns a reference into kFormats itself, which FilterIndexOf relies on for its pointer
// arithmetic. A format without an entry in the table, such as PngAlpha, throws.
const ExportFormatInfo& ExportFormatInfoOf(ExportFormat format)
{
    for (const ExportFormatInfo& info : kFormats)
        if (info.Format == format)
            return info;
    throw std::out_of_range("Unknown export format");
}

int FilterIndexOf(ExportFormat format)
{
    // The distance from the first entry is the 0-based position: Gif is at 2, so its filter index
    // is 3.
    return static_cast<int>(&ExportFormatInfoOf(format) - kFormats.data()) + 1;
}

ExportFormat ExportFormatAt(int filterIndex)
{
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

QString ExportFilter() { return ExportFilterList().join(QStringLiteral(";;")); }

QString FileNameExtension(const QString& fileName)
{
    const qsizetype dot = ExtensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

// The comparison ignores case, so "photo.JPG" with index 2 comes back unchanged, while
// "photo.jpeg" becomes "photo.jpg". A name without an extension gets the wanted one appended. An
// index outside the table throws from ExportFormatAt.
QString CorrectExportFileName(const QString& fileName, int filterIndex)
{
    const QString wanted = QString::fromUtf8(ExportFormatInfoOf(ExportFormatAt(filterIndex)).Extension);
    if (FileNameExtension(fileName) == wanted)
        return fileName;
    const qsizetype dot = ExtensionDot(fileName);
    return (dot < 0 ? fileName : fileName.left(dot)) + wanted;
}

ExportFormat FormatFromExtension(const QString& fileName)
{
    const QString extension = FileNameExtension(fileName);
    // The table holds one extension per format, so the second JPEG spelling is matched here.
    if (extension == QLatin1String(".jpeg"))
        return ExportFormat::Jpeg;
    for (const ExportFormatInfo& info : kFormats)
        if (extension == QLatin1String(info.Extension))
            return info.Format;
    const std::string what = extension.isEmpty() ? std::string("it has no extension")
                                                 : "\"" + Utf8(extension) + "\" is not an image type it can write";
    throw EPlatformError("Cannot export " + Utf8(fileName) + ": " + what +
                         " (use .png, .jpg, .jpeg, .gif or .bmp)");
}

void RequireExportable(int width, int height, const QString& fileName)
{
    if (width <= 0 || height <= 0)
        throw EPlatformError("Cannot export an empty image to " + Utf8(fileName));
}

// Writes three bytes per pixel, so rgb must have room for 3 * Width() bytes. An 8-bit pixel is a
// grey level copied to all three channels; otherwise the row is read as three bytes per pixel,
// blue first, and turned round to red first.
void ReadRgbRow(const TBitmap& bitmap, int row, std::uint8_t* rgb)
{
    const std::uint8_t* src = bitmap.ScanLine(row);
    const int width = bitmap.Width();
    if (bitmap.PixelFormat() == pf8bit) {
        for (int x = 0; x < width; ++x, rgb += 3)
            rgb[0] = rgb[1] = rgb[2] = src[x];
        return;
    }
    for (int x = 0; x < width; ++x, src += 3, rgb += 3) {
        rgb[0] = src[2];
        rgb[1] = src[1];
        rgb[2] = src[0];
    }
}

// Writes to a temporary file beside the target and renames it over the target as the last step, so
// a failure before that leaves an existing file as it was. The callback gets an open binary stream
// and must not close it, since it is flushed, synced and closed here.
void WriteFileAtomically(const QString& fileName, const std::function<void(std::FILE*)>& writeContents)
{
    const QFileInfo target(fileName);
    QByteArray tempPath = QFile::encodeName(target.absolutePath() + QStringLiteral("/.lettrivex-XXXXXX"));
    // mkstemp replaces the XXXXXX in tempPath with the name it made. The same folder keeps the
    // later rename within one file system, which rename() requires.
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0)
        ThrowUnableToWrite(fileName, errno);

    // Removes the temporary file on every way out but the successful rename.
    struct TempGuard {
        // Points into tempPath, which is declared before the guard and so outlives it; tempPath
        // must not be changed from here on.
        const char* Path;
        std::FILE* File = nullptr;
        int Fd;
        bool Committed = false;
        ~TempGuard()
        {
            if (Committed)
                return;
            // Once fdopen has succeeded the stream owns the descriptor, so only one of the two may
            // be closed.
            if (File)
                std::fclose(File);
            else
                ::close(Fd);
            ::unlink(Path);
        }
    } guard{tempPath.constData(), nullptr, fd};

    // mkstemp makes the file 0600; give it the mode the replaced file had, or
    // the one a newly created file would get.
    struct stat existing {};
    const mode_t mode = ::stat(QFile::encodeName(fileName).constData(), &existing) == 0 ? (existing.st_mode & 0777)
                                                                                        : NewFileMode();
    if (::fchmod(fd, mode) != 0)
        ThrowUnableToWrite(fileName, errno);

    guard.File = ::fdopen(fd, "wb");
    if (!guard.File)
        ThrowUnableToWrite(fileName, errno);

    // Cleared so that a value left by an earlier call is not reported as the reason for a failure
    // in the callback.
    errno = 0;
    try {
        writeContents(guard.File);
    } catch (...) {
        // A failed fwrite inside an encoder surfaces as that library's own
        // error; the stream knows the real reason (a full disk, say).
        const int error = errno;
        // With no error on the stream the exception is the callback's own and passes on unchanged.
        if (std::ferror(guard.File))
            ThrowUnableToWrite(fileName, error);
        throw;
    }

    if (std::fflush(guard.File) != 0 || std::ferror(guard.File))
        ThrowUnableToWrite(fileName, errno);
    // fflush only hands the bytes to the system; fsync waits until they are written out, so the
    // rename does not put a file in place whose contents failed to reach the disk.
    if (::fsync(fd) != 0)
        ThrowUnableToWrite(fileName, errno);
    std::FILE* file = guard.File;
    // The guard lets go before fclose, because the stream is gone even when fclose fails and a
    // second close would be wrong. Its close(-1) then merely fails, and the unlink still happens.
    guard.File = nullptr;
    guard.Fd = -1;
    if (std::fclose(file) != 0)
        ThrowUnableToWrite(fileName, errno);
    if (::rename(tempPath.constData(), QFile::encodeName(fileName).constData()) != 0)
        ThrowUnableToWrite(fileName, errno);
    // Set only after the rename, so a failed rename still removes the temporary file.
    guard.Committed = true;
}

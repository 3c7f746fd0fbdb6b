#include "platform/Graphics.h"

#include "platform/PictureDecoders.h"
#include "platform/QtBridge.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void PictureError(const QString& fileName, const QString& reason)
{
    throw EPlatformError(QStringLiteral("Cannot read picture %1: %2").arg(fileName, reason).toStdString());
}

// Opens a picture file for reading, or refuses it: only a regular file of at
// most the budget's size is read. The open does not wait for a writer, so a
// pipe put in the file's place after the check cannot hang the program.
void OpenPictureFile(const QString& path, QFile& file)
{
    const QFileInfo info(path);
    if (!info.exists())
        PictureError(path, QStringLiteral("the file does not exist"));
    if (info.isDir())
        PictureError(path, QStringLiteral("it is a folder, not a file"));
    if (!info.isFile())
        PictureError(path, QStringLiteral("it is not a regular file"));

    // The program's own pictures (":/...", those of the built-in styles) are
    // read from its resources: nothing needs to be written out first.
    if (path.startsWith(QLatin1String(":/"))) {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            PictureError(path, file.errorString());
        return;
    }

    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        PictureError(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        PictureError(path, file.errorString());
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        PictureError(path, QStringLiteral("it is not a regular file"));
    if (status.st_size == 0)
        PictureError(path, QStringLiteral("the file is empty"));
    if (status.st_size > PictureBudget::MaxFileBytes)
        PictureError(path, QStringLiteral("the file is too large (%1 MiB; pictures of up to %2 MiB are read)")
                               .arg(status.st_size >> 20)
                               .arg(PictureBudget::MaxFileBytes >> 20));
}
} // namespace

std::unique_ptr<TGraphic> LoadGraphicFromFile(const TString& fileName)
{
    const QString path = ToQString(fileName);
    QFile file;
    OpenPictureFile(path, file);
    const std::optional<PictureFormat> format = SniffPictureFormat(file.peek(16));
    if (!format)
        PictureError(path, QStringLiteral("unsupported or damaged picture format"));
    QImage image;
    try {
        image = DecodePicture(file, *format);
    } catch (const EPictureRefused& e) {
        PictureError(path, QString::fromStdString(e.what()));
    } catch (const std::bad_alloc&) {
        PictureError(path, QStringLiteral("there is not enough memory to decode it"));
    }
    const bool icon = *format == PictureFormat::Ico || *format == PictureFormat::Cur;
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
    return std::make_unique<TImageGraphic>(std::move(image), icon);
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(const TPersistent* source)
{
    if (!source) {
        FGraphic.reset();
        Changed();
        return;
    }
    if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        // Assigning a picture to itself changes nothing, but is still an
        // assignment, and every assignment raises one change event.
        if (picture != this)
            FGraphic = picture->FGraphic ? picture->FGraphic->Clone() : nullptr;
        Changed();
        return;
    }
    if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        FGraphic = graphic->Clone();
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    FGraphic = std::move(graphic);
    Changed();
}

void TPicture::LoadFromFile(const TString& fileName)
{
    // Decode first: a failure leaves the current graphic in place.
    SetGraphic(LoadGraphicFromFile(fileName));
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

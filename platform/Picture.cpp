#include "platform/Graphics.h"

#include "platform/QtBridge.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace {
[[noreturn]] void PictureError(const QString& fileName, const QString& reason)
{
    throw EPlatformError(QStringLiteral("Cannot read picture %1: %2").arg(fileName, reason).toStdString());
}
quint32 LittleEndian32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Some of Qt's readers complete a picture whose file ends early: the BMP
// reader leaves the missing rows as whatever memory held, the JPEG reader
// fills them with grey. Such files are refused like any damaged picture.
QString TruncationOf(QFile& file, const QByteArray& format)
{
    if (format == "bmp") {
        const QByteArray header = file.read(54);
        if (header.size() < 26)
            return QStringLiteral("the file ends inside its header");
        const quint32 offset = LittleEndian32(header, 10);
        const quint32 headerSize = LittleEndian32(header, 14);
        qint64 width = 0, height = 0;
        quint16 bitCount = 0;
        quint32 compression = 0;
        if (headerSize == 12) {
            // The old core header: 16-bit sizes, never compressed.
            width = qFromLittleEndian<quint16>(header.constData() + 18);
            height = qFromLittleEndian<quint16>(header.constData() + 20);
            bitCount = qFromLittleEndian<quint16>(header.constData() + 24);
        } else {
            if (header.size() < 34)
                return QStringLiteral("the file ends inside its header");
            width = qint32(LittleEndian32(header, 18));
            height = qint32(LittleEndian32(header, 22));
            bitCount = qFromLittleEndian<quint16>(header.constData() + 28);
            compression = LittleEndian32(header, 30);
        }
        // Only uncompressed rows have a size known from the header. The
        // header's numbers can be anything: compare by division so that no
        // product overflows.
        if (compression == 0 || compression == 3) {
            const qint64 rowBytes = ((std::abs(width) * bitCount + 31) / 32) * 4;
            const qint64 pixelBytes = file.size() - qint64(offset);
            const qint64 rows = std::abs(height);
            if (pixelBytes < 0 || (rows > 0 && rowBytes > pixelBytes / rows))
                return QStringLiteral("the file ends before its last row of pixels");
        }
    } else if (format == "jpeg" || format == "jpg") {
        const QByteArray data = file.readAll();
        const qsizetype scan = data.indexOf("\xFF\xDA");
        if (scan < 0 || data.lastIndexOf("\xFF\xD9") < scan)
            return QStringLiteral("the file ends before the end of its image data");
    }
    return {};
}
} // namespace

std::unique_ptr<TGraphic> LoadGraphicFromFile(const TString& fileName)
{
    const QString path = ToQString(fileName);
    const QFileInfo info(path);
    if (!info.exists())
        PictureError(path, QStringLiteral("the file does not exist"));
    if (info.isDir())
        PictureError(path, QStringLiteral("it is a folder, not a file"));
    if (!info.isFile())
        PictureError(path, QStringLiteral("it is not a regular file"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        PictureError(path, file.errorString());

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        if (info.size() == 0)
            PictureError(path, QStringLiteral("the file is empty"));
        PictureError(path, QStringLiteral("unsupported or damaged picture format"));
    }
    // Refuse a declared size beyond the allocation limit before decoding it.
    const QSize declared = reader.size();
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (declared.isValid() && limitBytes > 0 &&
        qint64(declared.width()) * declared.height() * 4 > limitBytes)
        PictureError(path, QStringLiteral("the picture is too large (%1 x %2 pixels)")
                               .arg(declared.width())
                               .arg(declared.height()));
    const QString truncation = TruncationOf(file, reader.format());
    if (!truncation.isEmpty())
        PictureError(path, truncation);
    file.close();
    const bool icon = reader.format() == "ico" || reader.format() == "cur";
    QImage image;
    if (!reader.read(&image) || image.isNull())
        PictureError(path, reader.errorString());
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
        if (picture == this)
            return;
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

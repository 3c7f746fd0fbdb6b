// Telling the formats apart by their first bytes, and the size budget shared
// by every decoder.
#include "platform/PictureDecoders.h"

#include <QImageReader>
#include <QIODevice>
#include <QString>
#include <QStringList>

std::int64_t PictureBudget::MaxImageBytes()
{
    // Qt gives the limit in whole MiB, and widening it before multiplying keeps 2048 MiB or more
    // from overflowing an int. Zero means Qt sets no limit.
    return std::int64_t(QImageReader::allocationLimit()) * 1024 * 1024;
}

void CheckPictureSize(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        throw EPictureRefused("the picture has no pixels");
    const std::int64_t limit = PictureBudget::MaxImageBytes();
    // Each side is checked first, so the product cannot overflow.
    const std::int64_t sideLimit = std::int64_t(1) << 30;
    // Sides below 2^30 keep width * height * 4 below 2^62. With a limit of 256 MiB, 8192 x 8192
    // needs exactly 268435456 bytes and passes, while 8193 x 8192 is refused. A limit of zero
    // leaves only the side check.
    if (width >= sideLimit || height >= sideLimit || (limit > 0 && width * height * 4 > limit))
        throw EPictureRefused(
            QStringLiteral("the picture is too large (%1 x %2 pixels)").arg(width).arg(height).toStdString());
}

std::optional<PictureFormat> SniffPictureFormat(const QByteArray& head)
{
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureFormat::Png;
    if (head.startsWith("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (head.startsWith("BM"))
        return PictureFormat::Bmp;
    // The size test comes first because the bytes are indexed directly. The type and the image
    // count are little-endian, so 00 00 01 00 01 00 is an icon, and a count of zero matches
    // nothing.
    if (head.size() >= 6 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0 &&
        (head[4] != 0 || head[5] != 0))
        return head[2] == 1 ? PictureFormat::Ico : PictureFormat::Cur;
    // This shows only gzip; DecodeSvg finds out what is inside after unpacking.
    if (head.startsWith("\x1F\x8B"))
        return PictureFormat::SvgCompressed;
    // XML: after an optional byte-order mark and blanks, markup begins.
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < head.size() && QByteArrayView(" \t\r\n").contains(head[at]))
        ++at;
    // Any markup passes here, HTML included; SvgSanitiser later refuses a root element other than
    // svg. A head holding only blanks yields nothing.
    if (at < head.size() && head[at] == '<')
        return PictureFormat::Svg;
    return std::nullopt;
}

QStringList ReadablePicturePatterns()
{
    return {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.gif"),
            QStringLiteral("*.bmp"), QStringLiteral("*.ico"), QStringLiteral("*.cur"), QStringLiteral("*.svg"),
            QStringLiteral("*.svgz")};
}

// SVG decoding comes back here for embedded pictures, but turns away both SVG formats first, so
// the nesting stops at one level.
QImage DecodePicture(QIODevice& device, PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return DecodePng(device);
    case PictureFormat::Jpeg:
        return DecodeJpeg(device);
    case PictureFormat::Gif:
        return DecodeGif(device);
    case PictureFormat::Bmp:
        return DecodeBmp(device);
    case PictureFormat::Ico:
    case PictureFormat::Cur:
        return DecodeIcon(device);
    case PictureFormat::Svg:
        return DecodeSvg(device, false);
    case PictureFormat::SvgCompressed:
        return DecodeSvg(device, true);
    }
    // Reached only by a value outside the enumeration.
    throw EPictureRefused("unsupported or damaged picture format");
}

// BMP files, and the ICO and CUR files whose images are BMP bodies or PNG
// files. Every pixel of the result comes from the file or from a fixed rule:
// rows must all be in the file; run-length data must reach its end marker or
// the last row, and the pixels it skips are palette colour 0; palette indices
// beyond the palette are black. Anything else refuses the file.
#include "platform/PictureDecoders.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

namespace {

enum Compression : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6 };

[[noreturn]] void RefuseTruncated()
{
    throw EPictureRefused("the file ends before the end of its image data");
}

// Returns exactly count bytes or throws with the caller's wording, so callers may index the result
// without checking its length again.
QByteArray ReadExactly(QIODevice& device, qint64 count, const char* whenShort)
{
    QByteArray bytes = device.read(count);
    if (bytes.size() != count)
        throw EPictureRefused(whenShort);
    return bytes;
}

// Little-endian fields of a block read whole. Every caller reads inside the
// block's known size; the check says so where the compiler can see it. A
// null array has no bytes, so the size covers it, but testing isNull() too
// tells the compiler that constData() is the array's own buffer and not the
// shared one-byte empty array, which it would otherwise warn is read past.
template <class T>
T LittleEndianAt(const QByteArray& bytes, int at)
{
    if (bytes.isNull() || at < 0 || bytes.size() - at < qsizetype(sizeof(T)))
        RefuseTruncated();
    return qFromLittleEndian<T>(bytes.constData() + at);
}
std::uint32_t U32(const QByteArray& bytes, int at) { return LittleEndianAt<std::uint32_t>(bytes, at); }
std::uint16_t U16(const QByteArray& bytes, int at) { return LittleEndianAt<std::uint16_t>(bytes, at); }

// One channel of a bit-field pixel, scaled to 8 bits the way Qt's reader
// did (a 5-bit value v becomes v * 8), so that such files keep their colours.
struct Channel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
    // For the mask 0x7C00 the shift is 10 and the width 5 bits. Bits is computed from Shift, so
    // Shift must stay declared before it. A zero mask is kept away from countr_zero, which would
    // give 32, a shift too wide for the type.
    explicit Channel(std::uint32_t mask = 0)
        : Mask(mask)
        , Shift(mask ? std::countr_zero(mask) : 0)
        , Bits(mask ? std::bit_width(mask >> Shift) : 0)
    {
    }
    int Value(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & Mask) >> Shift;
        // Wider channels lose their low bits (10-bit 1023 becomes 255), narrower ones are shifted
        // up (5-bit 31 becomes 248). A channel with a zero mask reads as 0.
        return Bits > 8 ? int(v >> (Bits - 8)) : int(v << (8 - Bits)) & 0xFF;
    }
};

struct Dib {
    // ReadDibHeader moves the sign of the stored height into TopDown, so the row loops can count
    // up to Height.
    qint64 Width = 0;
    qint64 Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    std::uint32_t Compression = BiRgb;
    // In the order red, green, blue, alpha. An alpha mask of zero means the pixels carry no alpha.
    std::uint32_t Masks[4] = {};
    std::vector<QRgb> Palette;
};

// Reads a BITMAPINFOHEADER or one of its relatives, the bit masks and the
// palette, leaving the device after them.
Dib ReadDibHeader(QIODevice& device)
{
    const char* shortHeader = "the file ends inside its header";
    const QByteArray sizeBytes = ReadExactly(device, 4, shortHeader);
    const std::uint32_t headerSize = U32(sizeBytes, 0);
    // Accepting only these sizes also bounds the next read to 120 bytes and keeps headerSize - 4
    // from wrapping below zero.
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        throw EPictureRefused("the BMP header is of an unknown kind");
    const QByteArray header = sizeBytes + ReadExactly(device, headerSize - 4, shortHeader);

    Dib dib;
    std::uint32_t coloursUsed = 0;
    int entryBytes = 4;
    // The 12-byte header has unsigned 16-bit sizes, so it cannot be top-down, and it names neither
    // a compression nor a colour count. Its palette entries lack the fourth byte.
    if (headerSize == 12) {
        dib.Width = U16(header, 4);
        dib.Height = U16(header, 6);
        dib.BitCount = U16(header, 10);
        entryBytes = 3;
    } else {
        dib.Width = qint32(U32(header, 4));
        dib.Height = qint32(U32(header, 8));
        dib.BitCount = U16(header, 14);
        dib.Compression = U32(header, 16);
        coloursUsed = U32(header, 32);
    }
    // The height is already 64 bits wide here, so negating even the lowest 32-bit value does not
    // overflow.
    if (dib.Height < 0) {
        dib.TopDown = true;
        dib.Height = -dib.Height;
    }
    CheckPictureSize(dib.Width, dib.Height);

    const int bits = dib.BitCount;
    const std::uint32_t c = dib.Compression;
    // Run-length data is accepted only bottom-up, which ReadRunLengthRows relies on when it places
    // rows.
    const bool valid = (c == BiRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                       (c == BiRle8 && bits == 8 && !dib.TopDown) || (c == BiRle4 && bits == 4 && !dib.TopDown) ||
                       ((c == BiBitfields || c == BiAlphaBitfields) && (bits == 16 || bits == 32));
    if (!valid)
        throw EPictureRefused("the BMP uses a compression or pixel size this program does not read");

    if (c == BiBitfields || c == BiAlphaBitfields) {
        // Headers of 52 bytes hold three masks and larger ones four, starting at byte 40. After a
        // 40-byte header the masks follow as separate data and must be read here, or the palette
        // and pixels after them would be read from the wrong place.
        const int inHeader = headerSize >= 56 ? 4 : headerSize >= 52 ? 3 : 0;
        const int wanted = c == BiAlphaBitfields ? 4 : 3;
        const QByteArray masks = inHeader > 0 ? header.mid(40) : ReadExactly(device, 4 * wanted, shortHeader);
        for (int i = 0; i < std::max(inHeader, wanted) && 4 * i + 4 <= masks.size(); ++i)
            dib.Masks[i] = U32(masks, 4 * i);
    } else if (bits == 16) {
        // Without masks of its own a 16-bit pixel is five bits each of red, green and blue, with
        // the top bit unused.
        dib.Masks[0] = 0x7C00, dib.Masks[1] = 0x03E0, dib.Masks[2] = 0x001F;
    } else if (bits >= 24) {
        dib.Masks[0] = 0xFF0000, dib.Masks[1] = 0xFF00, dib.Masks[2] = 0xFF;
    }

    // A colour count of 0 means the full palette for the depth: 4 bits give 16 entries. Above 8
    // bits, 0 means there is none.
    const qint64 entries = coloursUsed ? qint64(coloursUsed) : bits <= 8 ? qint64(1) << bits : 0;
    if (bits <= 8 && entries > 256)
        throw EPictureRefused("the BMP palette has more than 256 colours");
    if (entries > 0) {
        // A palette given with 16 or more bits is read but not kept, so that the device still ends
        // up behind it. DecodeIconBody needs this, as it reads the pixels from there without
        // seeking.
        const QByteArray palette = ReadExactly(device, entries * entryBytes, shortHeader);
        if (bits <= 8)
            for (qint64 i = 0; i < entries; ++i) {
                const char* e = palette.constData() + i * entryBytes;
                // Entries are stored blue, green, red; a fourth byte, where there is one, is
                // ignored.
                dib.Palette.push_back(qRgb(quint8(e[2]), quint8(e[1]), quint8(e[0])));
            }
    }
    return dib;
}

QImage NewImage(const Dib& dib, QImage::Format format)
{
    QImage image(int(dib.Width), int(dib.Height), format);
    if (image.isNull())
        throw std::bad_alloc();
    return image;
}

QRgb PaletteColour(const Dib& dib, unsigned index)
{
    return index < dib.Palette.size() ? dib.Palette[index] : qRgb(0, 0, 0);
}

// Uncompressed and bit-field rows; each row must be in the file.
void ReadRows(QIODevice& device, const Dib& dib, QImage& image, bool withAlpha)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, which round up
    // to 4 words, or 16 bytes.
    const qint64 rowBytes = ((dib.Width * dib.BitCount + 31) / 32) * 4;
    const Channel red(dib.Masks[0]), green(dib.Masks[1]), blue(dib.Masks[2]), alpha(dib.Masks[3]);
    QByteArray row(rowBytes, '\0');
    for (qint64 stored = 0; stored < dib.Height; ++stored) {
        if (device.read(row.data(), rowBytes) != rowBytes)
            RefuseTruncated();
        const int y = int(dib.TopDown ? stored : dib.Height - 1 - stored);
        // Pixels are written as 32-bit QRgb values, so the image must have a 32-bit format, as
        // both callers make it.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* in = reinterpret_cast<const std::uint8_t*>(row.constData());
        for (qint64 x = 0; x < dib.Width; ++x) {
            switch (dib.BitCount) {
            case 1:
                // The leftmost pixel sits in the highest bit: x = 0 shifts by 7 and x = 7 by 0.
                out[x] = PaletteColour(dib, (in[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // An even x takes the high half of the byte, an odd x the low half.
                out[x] = PaletteColour(dib, (in[x / 2] >> (x % 2 ? 0 : 4)) & 15);
                break;
            case 8:
                out[x] = PaletteColour(dib, in[x]);
                break;
            default: {
                const std::uint32_t pixel = dib.BitCount == 16 ? std::uint32_t(in[2 * x] | in[2 * x + 1] << 8)
                                            : dib.BitCount == 24
                                                ? std::uint32_t(in[3 * x] | in[3 * x + 1] << 8 | in[3 * x + 2] << 16)
                                                : qFromLittleEndian<std::uint32_t>(in + 4 * x);
                out[x] = qRgba(red.Value(pixel), green.Value(pixel), blue.Value(pixel),
                               withAlpha ? alpha.Value(pixel) : 255);
            }
            }
        }
    }
}

// Run-length rows (bottom-up), drawn onto palette colour 0.
void ReadRunLengthRows(QIODevice& device, const Dib& dib, QImage& image)
{
    image.fill(PaletteColour(dib, 0));
    const bool fourBit = dib.Compression == BiRle4;
    auto next = [&device]() -> std::uint8_t {
        char c = 0;
        if (!device.getChar(&c))
            RefuseTruncated();
        return std::uint8_t(c);
    };
    qint64 x = 0, y = 0;
    auto put = [&](unsigned index) {
        // y counts from the bottom row. Pixels outside the picture are dropped, yet x still
        // advances, so a literal run that is too long cannot write past the row.
        if (x < dib.Width && y < dib.Height)
            reinterpret_cast<QRgb*>(image.scanLine(int(dib.Height - 1 - y)))[x] = PaletteColour(dib, index);
        ++x;
    };
    while (y < dib.Height) {
        const std::uint8_t count = next();
        const std::uint8_t value = next();
        if (count > 0) {
            // A 4-bit run alternates between the two halves of its byte: count 5 with value 0x12
            // gives 1, 2, 1, 2, 1. The row's end cuts a run short, with no wrap to the next row.
            for (int i = 0; i < count && x < dib.Width; ++i)
                put(fourBit ? (i % 2 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of row
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return;
        } else if (value == 2) { // move right and up
            // The two offset bytes come in this order, right and then up. A jump above the last
            // row ends the loop as a finished picture.
            x += next();
            y += next();
        } else { // `value` pixels stored as they are, padded to 16 bits
            // Five 4-bit pixels take 3 bytes and one of padding. The padding must be consumed too,
            // or the next count and value would be read one byte off.
            const int bytes = fourBit ? (value + 1) / 2 : value;
            const QByteArray literal = ReadExactly(device, bytes + (bytes & 1), "the file ends before the end of its image data");
            for (int i = 0; i < value; ++i) {
                const auto b = std::uint8_t(literal[fourBit ? i / 2 : i]);
                put(fourBit ? (i % 2 ? b & 15 : b >> 4) : b);
            }
        }
    }
}

// The 1-bit mask that follows an icon's colour rows: set bits are transparent.
void ApplyIconMask(QIODevice& device, const Dib& dib, QImage& image)
{
    // One bit per pixel, padded to 4 bytes: a width of 48 gives 8 bytes a row. Rows go in
    // bottom-up, since DecodeIconBody refuses top-down bodies.
    const qint64 rowBytes = ((dib.Width + 31) / 32) * 4;
    for (qint64 stored = 0; stored < dib.Height; ++stored) {
        const QByteArray row = ReadExactly(device, rowBytes, "the file ends before the end of its image data");
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(dib.Height - 1 - stored)));
        for (qint64 x = 0; x < dib.Width; ++x)
            if ((std::uint8_t(row[x / 8]) >> (7 - x % 8)) & 1)
                out[x] = qRgba(0, 0, 0, 0);
    }
}

bool AnyAlpha(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row, row + image.width(), [](QRgb p) { return qAlpha(p) != 0; }))
            return true;
    }
    return false;
}

// An icon's image body: a BMP body of twice the height (colours, then mask).
QImage DecodeIconBody(QIODevice& device)
{
    Dib dib = ReadDibHeader(device);
    if (dib.Compression != BiRgb || dib.TopDown)
        throw EPictureRefused("the icon uses a compression this program does not read");
    // A 32 x 32 icon states a height of 64. The size is checked again because this halved height
    // is the one allocated, and a stated 1 becomes 0.
    dib.Height /= 2;
    CheckPictureSize(dib.Width, dib.Height);
    // ReadDibHeader leaves the alpha mask at zero for uncompressed pixels, so the top byte has to
    // be named as alpha before the rows are read.
    if (dib.BitCount == 32)
        dib.Masks[3] = 0xFF000000;
    QImage image = NewImage(dib, QImage::Format_ARGB32);
    ReadRows(device, dib, image, dib.BitCount == 32);
    // A 32-bit icon carries its own alpha; one whose alpha is all zero
    // relies on the mask like the others.
    if (dib.BitCount == 32 && AnyAlpha(image)) {
        // The mask is not used here, but it must still be present in full, so a file cut off
        // inside it is refused like the others.
        ReadExactly(device, ((dib.Width + 31) / 32) * 4 * dib.Height, "the file ends before the end of its image data");
        return image;
    }
    // Every alpha is zero at this point. The pixels are made opaque first, so that the mask alone
    // decides which ones disappear.
    if (dib.BitCount == 32)
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xFF000000u;
        }
    ApplyIconMask(device, dib, image);
    return image;
}

} // namespace

QImage DecodeBmp(QIODevice& device)
{
    const QByteArray fileHeader = ReadExactly(device, 14, "the file ends inside its header");
    const std::uint32_t offset = U32(fileHeader, 10);
    const Dib dib = ReadDibHeader(device);
    // The offset and pos() both count from the start of the device, so the file must begin at
    // position 0. A gap between the header and the pixels is allowed and is skipped by the seek.
    if (offset < device.pos())
        throw EPictureRefused("the BMP header is damaged (its pixels would begin inside it)");
    if (!device.seek(offset) || device.atEnd())
        RefuseTruncated();
    // Only bit-field files with an alpha mask keep transparency; the fourth byte of a plain 32-bit
    // pixel is ignored.
    const bool alpha = (dib.Compression == BiBitfields || dib.Compression == BiAlphaBitfields) && dib.Masks[3] != 0;
    QImage image = NewImage(dib, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (dib.Compression == BiRle8 || dib.Compression == BiRle4)
        ReadRunLengthRows(device, dib, image);
    else
        ReadRows(device, dib, image, alpha);
    return image;
}

QImage DecodeIcon(QIODevice& device)
{
    // The 6-byte header and the first 16-byte directory entry, whose last two fields are the size
    // and offset of the image.
    const QByteArray directory = ReadExactly(device, 6 + 16, "the file ends inside its header");
    // The first image, as the icon's reader always took.
    const std::uint32_t size = U32(directory, 6 + 8);
    const std::uint32_t offset = U32(directory, 6 + 12);
    // Checked against the file first, so that no nonsense size is allocated.
    if (qint64(offset) + qint64(size) > device.size() || !device.seek(offset))
        RefuseTruncated();
    QByteArray body = device.read(size);
    // An image under 8 bytes could not even hold the PNG signature compared below.
    if (body.size() != qint64(size) || size < 8)
        RefuseTruncated();
    // Decoding from a buffer of just this image keeps the decoders from reading on into data that
    // follows it in the file.
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    if (body.startsWith("\x89PNG\r\n\x1A\n"))
        return DecodePng(buffer);
    return DecodeIconBody(buffer);
}

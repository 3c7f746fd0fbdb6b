// BMP export: headers and rows written byte by byte into a temporary file that
// replaces the target only once complete. Fields are stored little-endian
// explicitly, so the file is the same on any host.
#include "export/BmpEncoder.h"

#include "export/ImageFormats.h"
#include "platform/AtomicFile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::uint32_t kPixelsPerMetre = 2835; // 72 dpi
constexpr std::uint32_t kBiRgb = 0;

void Put16(std::uint8_t*& out, std::uint16_t value)
{
    *out++ = static_cast<std::uint8_t>(value);
    *out++ = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t*& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        *out++ = static_cast<std::uint8_t>(value >> shift);
}

void WriteAll(std::FILE* file, const std::uint8_t* bytes, std::size_t count, const QString& fileName)
{
    // The stream keeps the write's reason; SaveFileAtomically reports it.
    if (std::fwrite(bytes, 1, count, file) != count)
        throw EPlatformError("Unable to write to " + fileName.toStdString());
}

} // namespace

void WriteBmp(const TBitmap& bitmap, const TImageTarget& target)
{
    const QString& fileName = target.Name;
    RequireExportable(bitmap.Width(), bitmap.Height(), fileName);
    const std::uint64_t width = static_cast<std::uint64_t>(bitmap.Width());
    const std::uint64_t height = static_cast<std::uint64_t>(bitmap.Height());
    const std::uint64_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint64_t imageBytes = rowBytes * height;
    if (kPixelOffset + imageBytes > std::numeric_limits<std::uint32_t>::max())
        throw EPlatformError("Cannot write bitmap " + fileName.toStdString() +
                             ": the image is too large for a BMP file (4 GB at most)");

    std::array<std::uint8_t, kPixelOffset> header{};
    std::uint8_t* out = header.data();
    *out++ = 'B';
    *out++ = 'M';
    Put32(out, static_cast<std::uint32_t>(kPixelOffset + imageBytes));
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, kPixelOffset);
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height)); // positive: rows stored bottom-up
    Put16(out, 1);                                   // planes
    Put16(out, 24);                                  // bits per pixel
    Put32(out, kBiRgb);
    Put32(out, static_cast<std::uint32_t>(imageBytes));
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    Put32(out, 0); // colours used: none, no palette
    Put32(out, 0); // important colours: all

    WriteImageBytes(target, [&](std::FILE* file) {
        WriteAll(file, header.data(), header.size(), fileName);
        // Zero-initialised so the padding bytes are zeros.
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int y = bitmap.Height() - 1; y >= 0; --y) {
            ReadRgbRow(bitmap, y, row.data());
            for (std::uint64_t x = 0; x < width; ++x)
                std::swap(row[3 * x], row[3 * x + 2]);
            WriteAll(file, row.data(), row.size(), fileName);
        }
    });
}

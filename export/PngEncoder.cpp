// PNG export: the bitmap's rows, packed here (PngPacking.h), go out in
// libpng's chunks into a temporary file that replaces the target only once
// complete.
//
// libpng reports errors by longjmp, so the function that holds the setjmp
// (EncodePngRows) keeps no object with a destructor; everything it uses is
// owned by its caller.
#include "export/PngEncoder.h"

#include "export/ImageFormats.h"
#include "export/PngPacking.h"
#include "export/RunLengthDeflate.h"
#include "platform/AtomicFile.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Hands libpng one row at a time, in the layout the header announces.
struct PngRows {
    int Width = 0;
    int Height = 0;
    int ColorType = PNG_COLOR_TYPE_RGB;
    const png_color_16* Transparent = nullptr;
    int Dpi = 0; // 0: no pHYs chunk
    const void* Source = nullptr;
    // Returns the row's bytes, converted into buffer when the source needs it.
    const std::uint8_t* (*Row)(const void* source, int row, std::uint8_t* buffer) = nullptr;
};

struct PngFailure {
    char Message[256] = "";
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->Message, sizeof failure->Message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings describe nothing the user could act on.
void OnPngWarning(png_structp, png_const_charp) {}

void WriteIdat(png_structp png, const std::vector<std::uint8_t>& data)
{
    if (!data.empty())
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data.data(), data.size());
}

// packed: the image data packed as TPngPacking::Filtered, written as it is;
// null: the rows packed by `runLength` (TPngPacking::RunLength) as they are
// read, in chunks of about 64 KiB.
bool EncodePngRows(png_structp png, png_infop info, std::FILE* file, const PngRows& rows, std::uint8_t* buffer,
                   const std::vector<std::uint8_t>* packed, TRunLengthDeflater& runLength)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows.Width), static_cast<png_uint_32>(rows.Height), 8,
                 rows.ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (rows.Transparent)
        png_set_tRNS(png, info, nullptr, 0, rows.Transparent);
    if (rows.Dpi > 0) {
        const auto perMetre = static_cast<png_uint_32>(std::lround(rows.Dpi / 0.0254));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    if (packed) {
        WriteIdat(png, *packed);
    } else {
        const std::size_t rowBytes = static_cast<std::size_t>(rows.Width) * (rows.ColorType == PNG_COLOR_TYPE_RGB ? 3 : 4);
        const std::uint8_t noFilter = 0;
        for (int y = 0; y < rows.Height; ++y) {
            runLength.Write(&noFilter, 1);
            runLength.Write(rows.Row(rows.Source, y, buffer), rowBytes);
            if (runLength.Output().size() >= 64 * 1024) {
                WriteIdat(png, runLength.Output());
                runLength.TakeOutput();
            }
        }
        runLength.Finish();
        WriteIdat(png, runLength.Output());
    }
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_write_flush(png);
    return true;
}

void WritePngFile(const PngRows& rows, int bytesPerPixel, const TImageTarget& target)
{
    const QString& fileName = target.Name;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rows.Width) * bytesPerPixel);
    const TPngRowSource source{rows.Width, rows.Height, bytesPerPixel, rows.Source, rows.Row};
    const TPngPackedRows packed = PackPngRows(source);
    const bool filtered = packed.Packing == TPngPacking::Filtered;
    WriteImageBytes(target, [&](std::FILE* file) {
        PngFailure failure;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
        if (!png)
            throw EPlatformError("Cannot write PNG image " + fileName.toStdString() + ": out of memory");
        png_infop info = png_create_info_struct(png);
        struct Release {
            png_structp& Png;
            png_infop& Info;
            ~Release() { png_destroy_write_struct(&Png, &Info); }
        } release{png, info};
        if (!info)
            throw EPlatformError("Cannot write PNG image " + fileName.toStdString() + ": out of memory");
        TRunLengthDeflater runLength;
        if (!EncodePngRows(png, info, file, rows, buffer.data(), filtered ? &packed.Data : nullptr, runLength))
            throw EPlatformError("Cannot write PNG image " + fileName.toStdString() + ": " + failure.Message);
    });
}

const std::uint8_t* BitmapRgbRow(const void* source, int row, std::uint8_t* buffer)
{
    ReadRgbRow(*static_cast<const TBitmap*>(source), row, buffer);
    return buffer;
}

const std::uint8_t* ImageRow(const void* source, int row, std::uint8_t*)
{
    return static_cast<const QImage*>(source)->constScanLine(row);
}

} // namespace

void WritePng(const TBitmap& bitmap, const TImageTarget& target, std::optional<TColor> transparentColor,
              std::optional<int> dpi)
{
    const QString& fileName = target.Name;
    RequireExportable(bitmap.Width(), bitmap.Height(), fileName);
    png_color_16 transparent{};
    if (transparentColor) {
        const TColor rgb = ColorToRGB(*transparentColor);
        transparent.red = GetRValue(rgb);
        transparent.green = GetGValue(rgb);
        transparent.blue = GetBValue(rgb);
    }
    PngRows rows;
    rows.Width = bitmap.Width();
    rows.Height = bitmap.Height();
    rows.ColorType = PNG_COLOR_TYPE_RGB;
    rows.Transparent = transparentColor ? &transparent : nullptr;
    rows.Source = &bitmap;
    rows.Row = BitmapRgbRow;
    rows.Dpi = dpi.value_or(0);
    WritePngFile(rows, 3, target);
}

void WritePngWithAlpha(const QImage& image, const TImageTarget& target, std::optional<int> dpi)
{
    const QString& fileName = target.Name;
    RequireExportable(image.width(), image.height(), fileName);
    // RGBA8888 is R, G, B, A in memory whatever the byte order: PNG's layout.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        throw EPlatformError("Cannot write PNG image " + fileName.toStdString() + ": out of memory");
    PngRows rows;
    rows.Width = rgba.width();
    rows.Height = rgba.height();
    rows.ColorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rows.Source = &rgba;
    rows.Row = ImageRow;
    rows.Dpi = dpi.value_or(0);
    WritePngFile(rows, 4, target);
}

// PNG through libpng, reading only what drawing needs: the header, the
// palette and transparency, and the rows of the image. Every other ancillary
// chunk (text, profiles, ...) is skipped without being decompressed, and
// nothing after the last row is read, so neither a thousand compressed text
// chunks nor an image-data stream that never ends costs more than reading the
// bytes once. Data missing or damaged before the last row refuses the file.
// libpng reports errors by calling back; ours throw, which unwinds through
// the library (built with unwind tables), and the read struct is freed by
// its owner on the way out.
#include "platform/PictureDecoders.h"

#include <QIODevice>
#include <QSysInfo>

#include <png.h>

#include <new>
#include <string>
#include <vector>

namespace {

[[noreturn]] void RefusePng(png_structp, png_const_charp message)
{
    throw EPictureRefused(std::string("the PNG data is damaged (") + message + ")");
}

// libpng's warnings would go to standard error; the program's one message
// says what matters.
void IgnoreWarning(png_structp, png_const_charp) {}

// Thrown by the reader once every row is decoded: libpng would go on to
// inflate whatever image data is left, however much, only to check its end.
struct EveryRowRead {};

struct PngSource {
    QIODevice* Device = nullptr;
    png_uint_32 Height = 0;
    bool Interlaced = false;
    bool RowsStarted = false;
};

void ReadFromDevice(png_structp png, png_bytep into, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->RowsStarted) {
        const bool done = source->Interlaced ? png_get_current_pass_number(png) >= 7
                                             : png_get_current_row_number(png) >= source->Height;
        if (done)
            throw EveryRowRead{};
    }
    if (source->Device->read(reinterpret_cast<char*>(into), qint64(length)) != qint64(length))
        throw EPictureRefused("the file ends before the end of its image data");
}

struct PngReadStruct {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    PngReadStruct()
    {
        Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RefusePng, IgnoreWarning);
        if (Png)
            Info = png_create_info_struct(Png);
        if (!Png || !Info) {
            png_destroy_read_struct(&Png, &Info, nullptr);
            throw std::bad_alloc();
        }
    }
    ~PngReadStruct() { png_destroy_read_struct(&Png, &Info, nullptr); }
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;
};

} // namespace

QImage DecodePng(QIODevice& device)
{
    PngReadStruct reader;
    png_structp png = reader.Png;
    png_infop info = reader.Info;
    PngSource source{&device};
    png_set_read_fn(png, &source, ReadFromDevice);
    // A negative count means every known ancillary chunk except tRNS, and
    // every unknown chunk: checked for damage and skipped.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_cache_max(png, PictureBudget::MaxPngAncillaryChunks);
    png_set_chunk_malloc_max(png, 1024 * 1024);

    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    CheckPictureSize(width, height);

    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // QImage's 32-bit formats hold one native-endian 0xAARRGGBB word a pixel.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    QImage image(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.scanLine(int(y));
    // Every row and every pass, but nothing that follows the last row
    // (surplus image data, trailing chunks).
    source.Height = height;
    source.Interlaced = interlace != PNG_INTERLACE_NONE;
    source.RowsStarted = true;
    try {
        png_read_image(png, rows.data());
    } catch (const EveryRowRead&) {
    }
    return image;
}

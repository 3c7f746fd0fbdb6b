// JPEG through libjpeg. The file is read as the decoder asks for it, so
// whatever follows the picture (however long) is never read; data that ends
// before the picture does refuses the file, where libjpeg alone would make up
// the rest. The decoder's memory and the number of scans are capped: each
// scan of a progressive file passes over the whole picture, and a few hundred
// bytes can hold thousands of scans.
#include "platform/PictureDecoders.h"

#include <QIODevice>
#include <QSysInfo>

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>

#include <array>
#include <memory>
#include <new>
#include <string>

namespace {

struct DeviceSource {
    jpeg_source_mgr Manager{};
    QIODevice* Device = nullptr;
    std::array<JOCTET, 64 * 1024> Buffer{};
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<DeviceSource*>(info->src);
    const qint64 got = source->Device->read(reinterpret_cast<char*>(source->Buffer.data()), qint64(source->Buffer.size()));
    if (got <= 0)
        throw EPictureRefused("the file ends before the end of its image data");
    source->Manager.next_input_byte = source->Buffer.data();
    source->Manager.bytes_in_buffer = size_t(got);
    return TRUE;
}

void SkipData(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<DeviceSource*>(info->src);
    if (count <= 0)
        return;
    if (size_t(count) <= source->Manager.bytes_in_buffer) {
        source->Manager.next_input_byte += count;
        source->Manager.bytes_in_buffer -= size_t(count);
        return;
    }
    const qint64 beyond = qint64(count) - qint64(source->Manager.bytes_in_buffer);
    source->Manager.bytes_in_buffer = 0;
    if (source->Device->skip(beyond) != beyond)
        throw EPictureRefused("the file ends before the end of its image data");
}

std::string LibraryMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    return text;
}

[[noreturn]] void RefuseJpeg(j_common_ptr info)
{
    if (info->err->msg_code == JERR_NO_BACKING_STORE || info->err->msg_code == JERR_OUT_OF_MEMORY)
        throw EPictureRefused("the picture needs more memory than a picture may use");
    throw EPictureRefused("the JPEG data is damaged (" + LibraryMessage(info) + ")");
}

// Warnings (damaged data that libjpeg steps over in a fixed way) are not
// printed: the picture still decodes the same every time.
void IgnoreMessage(j_common_ptr, int) {}

void LimitScans(j_common_ptr common)
{
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > PictureBudget::MaxJpegScans)
        throw EPictureRefused("the JPEG has more than " + std::to_string(PictureBudget::MaxJpegScans) + " scans");
}

struct Decompressor {
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Errors{};
    jpeg_progress_mgr Progress{};
    DeviceSource Source;

    explicit Decompressor(QIODevice& device)
    {
        Info.err = jpeg_std_error(&Errors);
        Errors.error_exit = RefuseJpeg;
        Errors.emit_message = IgnoreMessage;
        jpeg_create_decompress(&Info);
        Source.Device = &device;
        Source.Manager.init_source = InitSource;
        Source.Manager.fill_input_buffer = FillBuffer;
        Source.Manager.skip_input_data = SkipData;
        Source.Manager.resync_to_restart = jpeg_resync_to_restart;
        Source.Manager.term_source = TermSource;
        Info.src = &Source.Manager;
        Progress.progress_monitor = LimitScans;
        Info.progress = &Progress;
        // A progressive picture keeps all its coefficients: up to 6 bytes a
        // pixel where the picture itself takes 4.
        Info.mem->max_memory_to_use = long(2 * PictureBudget::MaxImageBytes());
    }
    ~Decompressor() { jpeg_destroy_decompress(&Info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

} // namespace

QImage DecodeJpeg(QIODevice& device)
{
    auto decompressor = std::make_unique<Decompressor>(device);
    jpeg_decompress_struct& info = decompressor->Info;
    jpeg_read_header(&info, TRUE);
    CheckPictureSize(info.image_width, info.image_height);

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        info.out_color_space = JCS_CMYK;
    else
        info.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&info);

    QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {
            // Four bytes became one pixel in place, left to right: CMYK as
            // stored by the common tools (inverted), the same rule as Qt's.
            auto* pixel = reinterpret_cast<QRgb*>(row);
            for (JDIMENSION x = 0; x < info.output_width; ++x) {
                const int k = row[4 * x + 3];
                pixel[x] = qRgb(k * row[4 * x] / 255, k * row[4 * x + 1] / 255, k * row[4 * x + 2] / 255);
            }
        }
    }
    // Not jpeg_finish_decompress: it would read on to the end marker.
    return image;
}

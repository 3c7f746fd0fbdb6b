// JPEG export: the bitmap's rows, as RGB, go through libjpeg into a temporary
// file that replaces the target only once complete.
//
// libjpeg's default error handler ends the process; ours formats the message
// and longjmps back to EncodeJpegRows, which therefore holds no object with a
// destructor. The caller owns the compressor and destroys it on every path.
#include "export/JpegEncoder.h"

#include "export/ImageFormats.h"
#include "platform/AtomicFile.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct JpegErrorManager {
    jpeg_error_mgr Base; // first, so libjpeg's pointer to it is a pointer to us
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->Message);
    std::longjmp(manager->Jump, 1);
}

// Warnings would go to stderr; none of them is something the user can act on.
void OnJpegMessage(j_common_ptr) {}

bool EncodeJpegRows(jpeg_compress_struct* cinfo, std::FILE* file, const TBitmap& bitmap, std::uint8_t* row, int dpi,
                    int quality)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (setjmp(manager->Jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_stdio_dest(cinfo, file);
    cinfo->image_width = static_cast<JDIMENSION>(bitmap.Width());
    cinfo->image_height = static_cast<JDIMENSION>(bitmap.Height());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE /* baseline tables */);
    if (dpi > 0) {
        cinfo->density_unit = 1; // dots per inch
        cinfo->X_density = cinfo->Y_density = static_cast<UINT16>(dpi);
    }
    for (int c = 0; c < cinfo->num_components; ++c)
        cinfo->comp_info[c].h_samp_factor = cinfo->comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        ReadRgbRow(bitmap, static_cast<int>(cinfo->next_scanline), row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

void WriteJpeg(const TBitmap& bitmap, const TImageTarget& target, std::optional<int> dpi, int quality)
{
    quality = std::clamp(quality, 1, kJpegQualityMax);
    const QString& fileName = target.Name;
    RequireExportable(bitmap.Width(), bitmap.Height(), fileName);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.Width()) * 3);
    WriteImageBytes(target, [&](std::FILE* file) {
        JpegErrorManager errors{};
        jpeg_compress_struct cinfo{};
        cinfo.err = jpeg_std_error(&errors.Base);
        errors.Base.error_exit = OnJpegError;
        errors.Base.output_message = OnJpegMessage;
        struct Release {
            jpeg_compress_struct& Info;
            ~Release() { jpeg_destroy_compress(&Info); }
        } release{cinfo};
        if (!EncodeJpegRows(&cinfo, file, bitmap, row.data(), dpi.value_or(0), quality))
            throw EPlatformError("Cannot write JPEG image " + fileName.toStdString() + ": " + errors.Message);
    });
}

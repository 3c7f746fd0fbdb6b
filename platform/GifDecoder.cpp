// GIF through giflib: the first frame on the logical screen. The screen
// outside the frame is the background colour (transparent when the
// background index is the transparent one or there is no global palette),
// indices beyond the palette are transparent, and a frame whose data ends
// before its last row refuses the file, where a lenient reader would show
// the rest as background.
#include "platform/PictureDecoders.h"

#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

int ReadFromDevice(GifFileType* gif, GifByteType* into, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    const qint64 got = device->read(reinterpret_cast<char*>(into), length);
    return got < 0 ? 0 : int(got);
}

[[noreturn]] void RefuseGif(int error)
{
    if (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON)
        throw EPictureRefused("the file ends before the end of its image data");
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM)
        throw std::bad_alloc();
    const char* text = GifErrorString(error);
    throw EPictureRefused(std::string("the GIF data is damaged (") + (text ? text : "unknown error") + ")");
}

struct GifFile {
    GifFileType* File = nullptr;
    explicit GifFile(QIODevice& device)
    {
        int error = 0;
        File = DGifOpen(&device, ReadFromDevice, &error);
        if (!File)
            RefuseGif(error);
    }
    ~GifFile() { DGifCloseFile(File, nullptr); }
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;
    void Check(int result) const
    {
        if (result != GIF_OK)
            RefuseGif(File->Error);
    }
};

// The graphic control block of the first frame: its transparent index, or -1.
int ReadTransparentIndex(const GifFile& gif, int transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    gif.Check(DGifGetExtension(gif.File, &code, &block));
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
    }
    while (block)
        gif.Check(DGifGetExtensionNext(gif.File, &block));
    return transparent;
}

// Row of the frame that the n-th stored row fills: interlaced frames store
// every 8th row from 0, every 8th from 4, every 4th from 2, then the odd rows.
int FrameRow(int n, int height, bool interlaced)
{
    if (!interlaced)
        return n;
    const int pass1 = (height + 7) / 8, pass2 = (height + 3) / 8, pass3 = (height + 1) / 4;
    if (n < pass1)
        return n * 8;
    n -= pass1;
    if (n < pass2)
        return 4 + n * 8;
    n -= pass2;
    if (n < pass3)
        return 2 + n * 4;
    return 1 + (n - pass3) * 2;
}

} // namespace

QImage DecodeGif(QIODevice& device)
{
    GifFile gif(device);
    GifFileType* file = gif.File;
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        gif.Check(DGifGetRecordType(file, &record));
        if (record == EXTENSION_RECORD_TYPE) {
            transparent = ReadTransparentIndex(gif, transparent);
            continue;
        }
        if (record == TERMINATE_RECORD_TYPE)
            throw EPictureRefused("the GIF holds no picture");
        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
    }
    gif.Check(DGifGetImageDesc(file));
    const GifImageDesc& frame = file->Image;
    CheckPictureSize(frame.Width, frame.Height);
    const int screenWidth = file->SWidth > 0 ? file->SWidth : frame.Left + frame.Width;
    const int screenHeight = file->SHeight > 0 ? file->SHeight : frame.Top + frame.Height;
    CheckPictureSize(screenWidth, screenHeight);

    const ColorMapObject* palette = frame.ColorMap ? frame.ColorMap : file->SColorMap;
    if (!palette)
        throw EPictureRefused("the GIF has no colour table");
    std::vector<QRgb> colours(256, qRgba(0, 0, 0, 0));
    for (int i = 0; i < std::min(palette->ColorCount, 256); ++i)
        if (i != transparent)
            colours[size_t(i)] = qRgb(palette->Colors[i].Red, palette->Colors[i].Green, palette->Colors[i].Blue);

    QRgb background = qRgba(0, 0, 0, 0);
    const ColorMapObject* global = file->SColorMap;
    if (global && file->SBackGroundColor != transparent && file->SBackGroundColor < global->ColorCount) {
        const GifColorType& c = global->Colors[file->SBackGroundColor];
        background = qRgb(c.Red, c.Green, c.Blue);
    }
    QImage image(screenWidth, screenHeight, QImage::Format_ARGB32);
    if (image.isNull())
        throw std::bad_alloc();
    image.fill(background);

    std::vector<GifPixelType> line(size_t(frame.Width));
    for (int n = 0; n < frame.Height; ++n) {
        gif.Check(DGifGetLine(file, line.data(), frame.Width));
        const int y = frame.Top + FrameRow(n, frame.Height, frame.Interlace);
        if (y < 0 || y >= screenHeight)
            continue;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < frame.Width; ++x) {
            const int at = frame.Left + x;
            if (at >= 0 && at < screenWidth)
                row[at] = colours[line[size_t(x)]];
        }
    }
    // Without a transparent pixel the picture is opaque, as the other
    // readers report it.
    for (int y = 0; y < screenHeight; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row, row + screenWidth, [](QRgb p) { return qAlpha(p) != 255; }))
            return image;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

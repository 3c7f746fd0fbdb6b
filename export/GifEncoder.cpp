// GIF export: quantise the bitmap to an indexed picture, then write it with
// giflib's sequential interface into a temporary file that replaces the target
// only once complete. Every libimagequant and giflib object is owned by a
// unique_ptr, so each is freed however the export ends.
#include "export/GifEncoder.h"

#include "export/ImageFormats.h"
#include "platform/AtomicFile.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMaxGifSide = 65535; // the logical screen's 16-bit fields
constexpr int kQuantiserSpeed = 4; // libimagequant's default balance of quality and time
constexpr float kFloydSteinberg = 1.0f;

struct LiqAttrFree {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct LiqImageFree {
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct LiqResultFree {
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
struct GifMapFree {
    void operator()(ColorMapObject* p) const { GifFreeMapObject(p); }
};
// Closing also frees the giflib handle; on the error path its result is moot.
struct GifFileClose {
    void operator()(GifFileType* p) const { EGifCloseFile(p, nullptr); }
};

// The picture as palette indices, one byte a pixel, rows from the top.
struct IndexedImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Indices;
    std::vector<GifColorType> Palette;
};

[[noreturn]] void Fail(const QString& fileName, const std::string& reason)
{
    throw EPlatformError("Cannot write GIF image " + fileName.toStdString() + ": " + reason);
}

// Dithering spreads the error of neighbouring pixels into pixels of the key
// colour too, so some of them would get another index and stay opaque; every
// pixel of exactly the bottom-left pixel's colour takes that pixel's index.
void MapKeyColourToOneIndex(const std::vector<std::uint8_t>& rgba, IndexedImage& indexed)
{
    const std::size_t key = static_cast<std::size_t>(indexed.Height - 1) * indexed.Width;
    const std::uint8_t keyIndex = indexed.Indices[key];
    for (std::size_t i = 0; i < indexed.Indices.size(); ++i)
        if (std::equal(&rgba[4 * i], &rgba[4 * i] + 3, &rgba[4 * key]))
            indexed.Indices[i] = keyIndex;
}

IndexedImage Quantise(const TBitmap& bitmap, const QString& fileName, bool transparent)
{
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // libimagequant reads RGBA; the image holds a pointer to these pixels.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        ReadRgbRow(bitmap, y, rgb.data());
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            out[4 * x + 0] = rgb[3 * x + 0];
            out[4 * x + 1] = rgb[3 * x + 1];
            out[4 * x + 2] = rgb[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }

    const std::unique_ptr<liq_attr, LiqAttrFree> attr(liq_attr_create());
    if (!attr)
        Fail(fileName, "out of memory");
    liq_set_speed(attr.get(), kQuantiserSpeed);
    liq_set_max_colors(attr.get(), 256);
    const std::unique_ptr<liq_image, LiqImageFree> image(
        liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0 /* default gamma */));
    if (!image)
        Fail(fileName, "the picture cannot be reduced to a palette");
    liq_result* rawResult = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &rawResult) != LIQ_OK || !rawResult)
        Fail(fileName, "the picture cannot be reduced to a palette");
    const std::unique_ptr<liq_result, LiqResultFree> result(rawResult);
    liq_set_dithering_level(result.get(), kFloydSteinberg);

    IndexedImage indexed;
    indexed.Width = width;
    indexed.Height = height;
    indexed.Indices.resize(static_cast<std::size_t>(width) * height);
    if (liq_write_remapped_image(result.get(), image.get(), indexed.Indices.data(), indexed.Indices.size()) != LIQ_OK)
        Fail(fileName, "the picture cannot be mapped to its palette");
    if (transparent)
        MapKeyColourToOneIndex(rgba, indexed);
    // Read after remapping: remapping may refine the palette.
    const liq_palette* palette = liq_get_palette(result.get());
    for (unsigned i = 0; i < palette->count; ++i)
        indexed.Palette.push_back(GifColorType{palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    return indexed;
}

// giflib's sink: append to the stream; a short count makes giflib fail.
int WriteToStream(GifFileType* gif, const GifByteType* bytes, int count)
{
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), static_cast<std::FILE*>(gif->UserData)));
}

std::string GifReason(int error)
{
    const char* text = GifErrorString(error);
    return text ? text : "error " + std::to_string(error);
}

// A GIF colour table has a power-of-two size, at least 2; unused entries stay black.
std::unique_ptr<ColorMapObject, GifMapFree> ColourTable(const IndexedImage& image, const QString& fileName)
{
    int bits = 1;
    while ((1 << bits) < static_cast<int>(image.Palette.size()))
        ++bits;
    std::unique_ptr<ColorMapObject, GifMapFree> colorMap(GifMakeMapObject(1 << bits, nullptr));
    if (!colorMap)
        Fail(fileName, "out of memory");
    for (std::size_t i = 0; i < image.Palette.size(); ++i)
        colorMap->Colors[i] = image.Palette[i];
    return colorMap;
}

void PutControl(GifFileType* gif, const GraphicsControlBlock& control, const QString& fileName)
{
    std::array<GifByteType, 4> extension{};
    const size_t length = EGifGCBToExtension(&control, extension.data());
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()) == GIF_ERROR)
        Fail(fileName, GifReason(gif->Error));
}

// The application extension that makes a viewer repeat the frames for ever.
void PutLoopForEver(GifFileType* gif, const QString& fileName)
{
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType forEver[] = {1, 0, 0}; // sub-block 1: loop count 0
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof forEver, forEver) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
        Fail(fileName, GifReason(gif->Error));
}

// One picture (delays empty), or the frames of an animation, each with its
// delay in hundredths of a second and a colour table of its own (the first
// frame's is the global one).
void WriteIndexedGif(std::FILE* file, const std::vector<IndexedImage>& frames, const std::vector<int>& delays,
                     bool loop, bool transparent, const QString& fileName)
{
    const bool animated = !delays.empty();
    const IndexedImage& first = frames.front();
    const auto globalMap = ColourTable(first, fileName);

    int error = 0;
    std::unique_ptr<GifFileType, GifFileClose> gif(EGifOpen(file, WriteToStream, &error));
    if (!gif)
        Fail(fileName, GifReason(error));
    // A graphic control extension needs GIF89a; without one, GIF87a is enough.
    EGifSetGifVersion(gif.get(), transparent || animated);
    if (EGifPutScreenDesc(gif.get(), first.Width, first.Height, globalMap->BitsPerPixel, 0, globalMap.get()) ==
        GIF_ERROR)
        Fail(fileName, GifReason(gif->Error));
    if (animated && loop)
        PutLoopForEver(gif.get(), fileName);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const IndexedImage& image = frames[f];
        if (transparent || animated) {
            GraphicsControlBlock control{};
            // A frame with a key colour replaces the one before it; an opaque
            // one covers it whole.
            control.DisposalMode = animated && transparent ? DISPOSE_BACKGROUND : DISPOSAL_UNSPECIFIED;
            control.UserInputFlag = false;
            control.DelayTime = animated ? delays[f] : 0;
            // Column 0 of the bottom row decides which colour shows through.
            control.TransparentColor =
                transparent ? image.Indices[static_cast<std::size_t>(image.Height - 1) * image.Width] : NO_TRANSPARENT_COLOR;
            PutControl(gif.get(), control, fileName);
        }
        const auto localMap = f == 0 ? nullptr : ColourTable(image, fileName);
        if (EGifPutImageDesc(gif.get(), 0, 0, image.Width, image.Height, false, localMap.get()) == GIF_ERROR)
            Fail(fileName, GifReason(gif->Error));
        for (int y = 0; y < image.Height; ++y) {
            // giflib takes a non-const line but only reads it.
            auto* line = const_cast<GifPixelType*>(image.Indices.data() + static_cast<std::size_t>(y) * image.Width);
            if (EGifPutLine(gif.get(), line, image.Width) == GIF_ERROR)
                Fail(fileName, GifReason(gif->Error));
        }
    }
    // Closing writes the trailer and frees the handle whatever it returns.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR)
        Fail(fileName, GifReason(error));
}

void RequireGifSize(int width, int height, const QString& fileName)
{
    RequireExportable(width, height, fileName);
    if (width > kMaxGifSide || height > kMaxGifSide)
        Fail(fileName, "a GIF image is at most " + std::to_string(kMaxGifSide) + " pixels wide and high");
}

} // namespace

void WriteGif(const TBitmap& bitmap, const TImageTarget& target, bool transparent)
{
    const QString& fileName = target.Name;
    RequireGifSize(bitmap.Width(), bitmap.Height(), fileName);
    const std::vector<IndexedImage> indexed{Quantise(bitmap, fileName, transparent)};
    WriteImageBytes(target, [&](std::FILE* file) { WriteIndexedGif(file, indexed, {}, false, transparent, fileName); });
}

void WriteGifAnimation(const std::vector<QImage>& frames, const std::vector<int>& delays, bool loop, bool transparent,
                       const TImageTarget& target)
{
    const QString& fileName = target.Name;
    if (frames.empty())
        RequireExportable(0, 0, fileName);
    RequireGifSize(frames.front().width(), frames.front().height(), fileName);
    std::vector<IndexedImage> indexed;
    for (const QImage& frame : frames) {
        if (frame.size() != frames.front().size())
            Fail(fileName, "the frames are not all of one size");
        TBitmap pixels;
        pixels.LoadFromImage(frame.format() == QImage::Format_BGR888 ? frame
                                                                      : frame.convertToFormat(QImage::Format_BGR888));
        indexed.push_back(Quantise(pixels, fileName, transparent));
    }
    std::vector<int> ticks(frames.size(), 10);
    for (std::size_t f = 0; f < frames.size() && f < delays.size(); ++f)
        ticks[f] = std::clamp(delays[f], 1, 65535);
    WriteImageBytes(target, [&](std::FILE* file) { WriteIndexedGif(file, indexed, ticks, loop, transparent, fileName); });
}

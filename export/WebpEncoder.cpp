// WebP export: each picture imported into a WebPPicture and encoded with one
// configuration, the still into a memory writer, the frames through
// WebPAnimEncoder; the bytes then go to the target in one write. Every
// libwebp object is released by the holder that owns it.
#include "export/WebpEncoder.h"

#include "platform/QtBridge.h"
#include "platform/compat/Persistent.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Throws rather than returning a status, so the callers carry on without an else branch, and the
// holders they have declared release their libwebp objects as the stack unwinds.
[[noreturn]] void Fail(const QString& fileName, const std::string& reason)
{
    throw EPlatformError("Cannot write WebP image " + Utf8(fileName) + ": " + reason);
}

// Runs before any libwebp object exists. The limit itself is allowed: a side of 16383 passes and
// 16384 is refused.
void RequireWebpSize(QSize size, const QString& fileName)
{
    RequireExportable(size.width(), size.height(), fileName);
    if (size.width() > WEBP_MAX_DIMENSION || size.height() > WEBP_MAX_DIMENSION)
        Fail(fileName, "a WebP image is at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels wide and high");
}

WebPConfig Config(std::optional<int> quality, const QString& fileName)
{
    WebPConfig config;
    // Fills in the defaults, so it has to come before any field is set. It returns 0 when the
    // header's ABI version and the library's do not agree.
    if (!WebPConfigInit(&config))
        Fail(fileName, "the WebP library does not match the one it was built with");
    if (quality) {
        // Only the quality changes here: lossless and exact keep their default of 0, so colours
        // under fully transparent pixels may be altered.
        config.quality = float(*quality);
    } else {
        config.lossless = 1;
        // Keep the colour under fully transparent pixels: the file holds
        // exactly the picture's pixels.
        config.exact = 1;
    }
    // Catches a quality out of range: 100 passes, 101 or -1 ends here.
    if (!WebPValidateConfig(&config))
        Fail(fileName, "the encoder's settings are not valid");
    return config;
}

// Owns the pixel buffers that an import allocates. Initialising in the constructor makes the free
// in the destructor valid even when Import throws before allocating; a copy would free the same
// buffers twice, hence the deleted operations.
struct TWebpPicture {
    WebPPicture Picture;
    TWebpPicture() { WebPPictureInit(&Picture); }
    ~TWebpPicture() { WebPPictureFree(&Picture); }
    TWebpPicture(const TWebpPicture&) = delete;
    TWebpPicture& operator=(const TWebpPicture&) = delete;
};

// Imports the picture: RGBA when it has an alpha channel, else RGB (no
// alpha). ARGB encoding suits both lossless and lossy.
void Import(const QImage& picture, TWebpPicture& into, const QString& fileName)
{
    WebPPicture& p = into.Picture;
    // The import reads these three fields: use_argb chooses the ARGB buffer over YUV planes, and
    // the width and height size it. They must be set first.
    p.use_argb = 1;
    p.width = picture.width();
    p.height = picture.height();
    int imported = 0;
    if (picture.hasAlphaChannel()) {
        const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull())
            Fail(fileName, "out of memory");
        imported = WebPPictureImportRGBA(&p, rgba.constBits(), int(rgba.bytesPerLine()));
    } else {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        if (rgb.isNull())
            Fail(fileName, "out of memory");
        // The stride is passed because QImage pads its rows to four bytes: a row 5 pixels wide
        // holds 15 bytes but takes 16.
        imported = WebPPictureImportRGB(&p, rgb.constBits(), int(rgb.bytesPerLine()));
    }
    if (!imported)
        Fail(fileName, "out of memory");
}

void WriteAll(const TImageTarget& target, const std::uint8_t* bytes, std::size_t size)
{
    WriteImageBytes(target, [&](std::FILE* file) { std::fwrite(bytes, 1, size, file); });
}

// Meaningful only after WebPEncode has returned 0, which is when error_code tells the cause.
std::string EncodeReason(const WebPPicture& picture)
{
    switch (picture.error_code) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION: return "the picture's size cannot be written";
    default: return "the encoder failed (error " + std::to_string(int(picture.error_code)) + ")";
    }
}

} // namespace

void WriteWebp(const QImage& picture, const TImageTarget& target, std::optional<int> quality)
{
    const QString& fileName = target.Name;
    RequireWebpSize(picture.size(), fileName);
    WebPConfig config = Config(quality, fileName);
    TWebpPicture encoded;
    Import(picture, encoded, fileName);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    // Declared after the writer, so it is destroyed first, and frees the encoded bytes on every
    // way out, including a throw from Fail or WriteAll.
    struct TRelease {
        WebPMemoryWriter& Writer;
        ~TRelease() { WebPMemoryWriterClear(&Writer); }
    } release{writer};
    // WebPMemoryWrite finds its buffer through custom_ptr, so the two fields must be set together.
    encoded.Picture.writer = WebPMemoryWrite;
    encoded.Picture.custom_ptr = &writer;
    if (!WebPEncode(&config, &encoded.Picture))
        Fail(fileName, EncodeReason(encoded.Picture));
    // Reached only once the whole file is in memory, so a failed encode never touches the target.
    WriteAll(target, writer.mem, writer.size);
}

void WriteWebpAnimation(const std::vector<QImage>& frames, const std::vector<int>& durations, bool loop,
                        std::optional<int> quality, const TImageTarget& target)
{
    const QString& fileName = target.Name;
    // An empty list is refused as a picture of size 0 by 0, before front() would read a frame that
    // is not there.
    if (frames.empty())
        RequireExportable(0, 0, fileName);
    const QSize size = frames.front().size();
    RequireWebpSize(size, fileName);
    WebPConfig config = Config(quality, fileName);

    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        Fail(fileName, "the WebP library does not match the one it was built with");
    options.anim_params.loop_count = loop ? 0 : 1; // 0: for ever
    options.anim_params.bgcolor = 0x00000000;     // transparent
    const std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(
        WebPAnimEncoderNew(size.width(), size.height(), &options), WebPAnimEncoderDelete);
    if (!encoder)
        Fail(fileName, "out of memory");
    // The time in milliseconds at which the next frame starts. Durations of 100, 50 and 200 start
    // the frames at 0, 100 and 150, and the closing call gets 350.
    int timestamp = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].size() != size)
            Fail(fileName, "the frames are not all of one size");
        // Lives for one turn of the loop: the encoder keeps what it needs of a frame, so only one
        // imported picture is held here at a time.
        TWebpPicture frame;
        Import(frames[i], frame, fileName);
        if (!WebPAnimEncoderAdd(encoder.get(), &frame.Picture, timestamp, &config))
            Fail(fileName, WebPAnimEncoderGetError(encoder.get()));
        // A frame without a duration of its own shows for 100 ms, and surplus durations are
        // ignored. A negative one makes the time run backwards, which the next add refuses.
        timestamp += i < durations.size() ? durations[i] : 100;
    }
    // The last frame's duration: the end of the animation.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr))
        Fail(fileName, WebPAnimEncoderGetError(encoder.get()));
    // Initialised empty so that clearing it is valid even if assembling fails.
    WebPData data;
    WebPDataInit(&data);
    struct TRelease {
        WebPData& Data;
        ~TRelease() { WebPDataClear(&Data); }
    } release{data};
    // Must follow the closing add with a null frame, which fixes how long the last frame shows.
    if (!WebPAnimEncoderAssemble(encoder.get(), &data))
        Fail(fileName, WebPAnimEncoderGetError(encoder.get()));
    WriteAll(target, data.bytes, data.size);
}

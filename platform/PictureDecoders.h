// The picture formats the program reads, and a budget for each picture.
//
// Texture and background pictures come from anywhere, so every format is
// read by a decoder of ours that either completes the picture from the
// file's own bytes or refuses it: nothing is left to chance or to whatever
// memory held, nothing is fetched from elsewhere (an SVG's <image> takes only
// embedded data, through these same decoders), and no picture may cost more
// than the budget below, whatever its file says. Formats: PNG, JPEG, GIF
// (first frame), BMP, ICO and CUR (first image), SVG and gzip-compressed SVG.
//
// A decoder reads from a QIODevice positioned at the start of the picture and
// returns an image in Format_RGB32 or Format_ARGB32, or throws
// EPictureRefused with the reason in words a person can act on (the caller
// adds the file's name). Decoders write nothing to standard error.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>
#include <stdexcept>

class QIODevice;

class EPictureRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one picture may cost. Each figure is far above what a real texture
// needs and low enough that a hostile file is refused within seconds.
struct PictureBudget {
    // The file itself (larger files are refused before reading them).
    static constexpr std::int64_t MaxFileBytes = 64 * 1024 * 1024;
    // An SVG once decompressed, and the elements it may hold.
    static constexpr std::int64_t MaxSvgBytes = 16 * 1024 * 1024;
    static constexpr int MaxSvgElements = 100000;
    // Coordinates in path data and point lists, over the whole SVG.
    static constexpr std::int64_t MaxSvgNumbers = 1000000;
    // Drawing an SVG: CPU time and memory of the process that draws it,
    // and the time waited for it however busy the machine is.
    static constexpr int MaxSvgDrawSeconds = 5;
    static constexpr std::int64_t MaxSvgDrawBytes = 512 * 1024 * 1024;
    static constexpr int MaxSvgDrawWallSeconds = 30;
    // Scans of one JPEG (a progressive file needs about ten).
    static constexpr int MaxJpegScans = 500;
    // Chunks before a PNG's image data that are not needed to draw it.
    static constexpr int MaxPngAncillaryChunks = 1000;

    // The decoded picture at 4 bytes a pixel: Qt's image allocation limit.
    static std::int64_t MaxImageBytes();
};

enum class PictureFormat : std::uint8_t { Png, Jpeg, Gif, Bmp, Ico, Cur, Svg, SvgCompressed };

// The format of a file from its first bytes (at least 16 when the file has
// them), or nothing for anything this program does not read.
std::optional<PictureFormat> SniffPictureFormat(const QByteArray& head);

// The file-name patterns of the formats above, for an open-picture dialog.
QStringList ReadablePicturePatterns();

// Decodes the picture that `device` holds, of the given format. The device
// must be readable and positioned at its start.
QImage DecodePicture(QIODevice& device, PictureFormat format);

QImage DecodePng(QIODevice& device);
QImage DecodeJpeg(QIODevice& device);
QImage DecodeGif(QIODevice& device);
QImage DecodeBmp(QIODevice& device);
QImage DecodeIcon(QIODevice& device); // ICO and CUR
QImage DecodeSvg(QIODevice& device, bool compressed);

// Refuses a picture of width x height before anything is allocated for it:
// zero or negative sizes, and sizes beyond the budget.
void CheckPictureSize(std::int64_t width, std::int64_t height);

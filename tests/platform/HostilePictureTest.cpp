// Hostile texture and background pictures: files that are empty, missing,
// folders, pipes, devices, of no known format, truncated or damaged, and
// files of a few kilobytes that declare an enormous picture. Each must give
// EPlatformError naming the file and the reason, without hanging, while the
// picture holder keeps what it held and raises no change event; an enormous
// one must be refused without allocating beyond the image allocation limit.
// Inputs the fuzzer found are replayed from tests/data/regressions/picture_*.
//
// Every file is made here, by hand where the shape matters (PNG chunks with
// zlib, BMP and GIF headers), in a temporary folder.
#include "engine/ArtPlacement.h"
#include "fuzz/PictureFuzzInput.h"
#include "platform/Graphics.h"
#include "platform/QtBridge.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <iostream>
#include <optional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// ---- Building picture files ----------------------------------------------

QByteArray BigEndian32(std::uint32_t v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

QByteArray LittleEndian16(std::uint16_t v)
{
    const char bytes[2] = {char(v), char(v >> 8)};
    return QByteArray(bytes, 2);
}

QByteArray LittleEndian32(std::uint32_t v)
{
    return LittleEndian16(std::uint16_t(v)) + LittleEndian16(std::uint16_t(v >> 16));
}

QByteArray Deflated(const QByteArray& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
                        uLong(raw.size()), Z_BEST_COMPRESSION),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

QByteArray PngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    const auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    return BigEndian32(std::uint32_t(data.size())) + body + BigEndian32(crc);
}

// A PNG whose header declares width x height, with `idat` as its one data chunk.
QByteArray PngWithData(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
                       const QByteArray& idat)
{
    QByteArray header = BigEndian32(width) + BigEndian32(height);
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", idat) +
           PngChunk("IEND", {});
}

// The same, its data holding only the given filtered rows.
QByteArray Png(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
               const QByteArray& rows)
{
    return PngWithData(width, height, bitDepth, colourType, Deflated(rows));
}

// `count` rows of an 8-bit RGB PNG of that width: filter byte 0, then grey pixels.
QByteArray RgbRows(int width, int count)
{
    QByteArray rows;
    for (int r = 0; r < count; ++r)
        rows += '\0' + QByteArray(3 * width, char(0x80));
    return rows;
}

// A 24-bit bottom-up BMP declaring width x height, holding `pixels` as its data.
QByteArray Bmp24(std::int32_t width, std::int32_t height, const QByteArray& pixels)
{
    const std::uint32_t dataOffset = 14 + 40;
    QByteArray file = "BM" + LittleEndian32(dataOffset + std::uint32_t(pixels.size())) + LittleEndian32(0) +
                      LittleEndian32(dataOffset);
    file += LittleEndian32(40) + LittleEndian32(std::uint32_t(width)) + LittleEndian32(std::uint32_t(height));
    file += LittleEndian16(1) + LittleEndian16(24) + LittleEndian32(0) + LittleEndian32(0);
    file += LittleEndian32(2835) + LittleEndian32(2835) + LittleEndian32(0) + LittleEndian32(0);
    return file + pixels;
}

// The same with the old 12-byte header (16-bit sizes, no compression field)
// that Qt's reader still accepts.
QByteArray Bmp24WithCoreHeader(std::uint16_t width, std::uint16_t height, const QByteArray& pixels)
{
    const std::uint32_t dataOffset = 14 + 12;
    QByteArray file = "BM" + LittleEndian32(dataOffset + std::uint32_t(pixels.size())) + LittleEndian32(0) +
                      LittleEndian32(dataOffset);
    file += LittleEndian32(12) + LittleEndian16(width) + LittleEndian16(height) + LittleEndian16(1) + LittleEndian16(24);
    return file + pixels;
}

// A GIF with a black-and-white palette whose screen and single image declare
// the given sizes; the image data is that of one black pixel.
QByteArray Gif(std::uint16_t screenWidth, std::uint16_t screenHeight, std::uint16_t imageWidth,
               std::uint16_t imageHeight)
{
    QByteArray file = "GIF89a" + LittleEndian16(screenWidth) + LittleEndian16(screenHeight);
    file += QByteArray("\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 9);
    file += '\x2C' + LittleEndian16(0) + LittleEndian16(0) + LittleEndian16(imageWidth) + LittleEndian16(imageHeight);
    file += QByteArray("\x00\x02\x02\x44\x01\x00\x3B", 7);
    return file;
}

// A picture with some detail, so that compressed formats have a body to cut.
QImage DetailedImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 255, (y * 11) & 255, (x * y) & 255));
    return image;
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

// A real JPEG whose frame header is rewritten to declare width x height.
QByteArray JpegDeclaring(std::uint16_t width, std::uint16_t height)
{
    QByteArray jpeg = Encoded(DetailedImage(16, 16), "jpg");
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    EXPECT_GT(frame, 0) << "no baseline frame header";
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    return jpeg;
}

// ---- Hostile pictures: small files of unbounded cost or made-up pixels ----

QByteArray Gzipped(const QByteArray& raw)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(raw.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A zlib stream that inflates to `segments` MiB of zeros: one compressed
// MiB, ended by a full flush so that it stands alone, repeated (the stream
// never reaches its end, which a reader only notices after inflating it all).
QByteArray EndlessZeros(int segments)
{
    const QByteArray zeros(1024 * 1024, '\0');
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    QByteArray segment(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(segment.data());
    stream.avail_out = uInt(segment.size());
    EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    segment.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    const QByteArray header = segment.left(2); // the zlib header, once
    QByteArray out = header;
    for (int i = 0; i < segments; ++i)
        out += segment.mid(2);
    return out;
}

// The segments (marker and body) of a JPEG up to its first scan's data,
// then the data, by the markers that separate them.
QList<QByteArray> JpegSegments(const QByteArray& jpeg)
{
    QList<QByteArray> segments;
    qsizetype at = 2; // after SOI
    while (at + 4 <= jpeg.size()) {
        const auto marker = std::uint8_t(jpeg[at + 1]);
        const qsizetype length = (std::uint8_t(jpeg[at + 2]) << 8) | std::uint8_t(jpeg[at + 3]);
        qsizetype end = at + 2 + length;
        if (marker == 0xDA) { // a scan: its data runs to the next marker that is not a stuffed byte or restart
            while (end + 1 < jpeg.size() &&
                   !(jpeg[end] == '\xFF' && jpeg[end + 1] != '\0' && (std::uint8_t(jpeg[end + 1]) < 0xD0 || std::uint8_t(jpeg[end + 1]) > 0xD7)))
                ++end;
        }
        if (marker == 0xD9)
            break;
        segments << jpeg.mid(at, end - at);
        at = end;
    }
    return segments;
}

// A progressive JPEG whose first refinement-free AC scan is repeated
// `repeats` times: each repeat is a few bytes, and each makes a pass over
// the whole picture.
QByteArray JpegWithManyScans(int width, int height, int repeats)
{
    QByteArray plain;
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setProgressiveScanWrite(true);
        QImage grey(width, height, QImage::Format_RGB32);
        grey.fill(qRgb(120, 120, 120));
        EXPECT_TRUE(writer.write(grey));
    }
    const QList<QByteArray> segments = JpegSegments(plain);
    QByteArray out("\xFF\xD8", 2);
    bool repeated = false;
    for (const QByteArray& segment : segments) {
        out += segment;
        // SOS: FF DA, length, component count n, n pairs, then Ss.
        if (!repeated && std::uint8_t(segment[1]) == 0xDA && segment[7 + 2 * std::uint8_t(segment[4]) - 2] != '\0') {
            for (int i = 0; i < repeats; ++i)
                out += segment;
            repeated = true;
        }
    }
    EXPECT_TRUE(repeated) << "no AC scan to repeat";
    return out + QByteArray("\xFF\xD9", 2);
}

// A JPEG whose comment holds the two markers that a search for "start of
// scan ... end of image" looks for, cut to 60 percent after it.
QByteArray JpegCommentHidingACut()
{
    const QByteArray jpeg = Encoded(DetailedImage(64, 48), "jpg");
    const QByteArray comment = QByteArray("\xFF\xFE\x00\x06\xFF\xDA\xFF\xD9", 8);
    const QByteArray whole = jpeg.left(2) + comment + jpeg.mid(2);
    return whole.left(whole.size() * 6 / 10);
}

// A GIF of width x height whose LZW data sends every pixel as its own 9-bit
// code (a clear code every 254 pixels keeps the code size at 9).
QByteArray UncompressedGif(int width, int height)
{
    QByteArray file = "GIF89a" + LittleEndian16(std::uint16_t(width)) + LittleEndian16(std::uint16_t(height));
    file += QByteArray("\xF7\x00\x00", 3); // global table of 256 colours
    for (int i = 0; i < 256; ++i)
        file += QByteArray(1, char(i)) + char(255 - i) + char(i / 2);
    file += '\x2C' + LittleEndian16(0) + LittleEndian16(0) + LittleEndian16(std::uint16_t(width)) +
            LittleEndian16(std::uint16_t(height)) + '\0';
    file += '\x08'; // minimum code size
    QByteArray data;
    std::uint32_t bits = 0;
    int count = 0;
    auto send = [&](unsigned code) {
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < width * height; ++i) {
        if (i % 254 == 0)
            send(256);
        send(unsigned((i * 7) & 0xFF));
    }
    send(257);
    if (count > 0)
        data += char(bits & 0xFF);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        file += char(block.size()) + block;
    }
    return file + QByteArray("\x00\x3B", 2);
}

// An 8-bit run-length BMP of 64 x 48: a run and a literal stretch on each
// row, then either a run to the end of the row or (`skips`) a move of 5
// pixels to the right and the end of the row, which leave pixels unset.
QByteArray RunLengthBmp(bool skips)
{
    QByteArray rows;
    for (int y = 0; y < 48; ++y) {
        rows += QByteArray("\x20", 1) + char(y);                     // 32 pixels of index y
        rows += QByteArray("\x00\x17", 2);                           // 23 pixels as they are
        for (int x = 0; x < 23; ++x)
            rows += char(x * 3);
        rows += '\0';                                                // (padding to 16 bits)
        if (skips)
            rows += QByteArray("\x00\x02\x05\x00", 4); // 5 pixels right
        else
            rows += QByteArray("\x09\x07", 2); // 9 pixels of index 7
        rows += QByteArray("\x00\x00", 2);       // end of row
    }
    rows += QByteArray("\x00\x01", 2);
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(1, char(i)) + char(i) + char(255 - i) + '\0';
    const std::uint32_t offset = 14 + 40 + 1024;
    QByteArray file = "BM" + LittleEndian32(offset + std::uint32_t(rows.size())) + LittleEndian32(0) + LittleEndian32(offset);
    file += LittleEndian32(40) + LittleEndian32(64) + LittleEndian32(48) + LittleEndian16(1) + LittleEndian16(8);
    file += LittleEndian32(1) + LittleEndian32(std::uint32_t(rows.size())) + LittleEndian32(2835) + LittleEndian32(2835);
    file += LittleEndian32(256) + LittleEndian32(0);
    return file + palette + rows;
}

// The same cut halfway through its rows.
QByteArray TruncatedRunLengthBmp()
{
    const QByteArray bmp = RunLengthBmp(true);
    const qsizetype offset = 14 + 40 + 1024;
    return bmp.left(offset + (bmp.size() - offset) / 2);
}

// A 1-bit BMP of 64 x 48 holding 10 of its rows.
QByteArray TruncatedOneBitBmp()
{
    const std::uint32_t offset = 14 + 40 + 8;
    QByteArray file = "BM" + LittleEndian32(offset + 8 * 48) + LittleEndian32(0) + LittleEndian32(offset);
    file += LittleEndian32(40) + LittleEndian32(64) + LittleEndian32(48) + LittleEndian16(1) + LittleEndian16(1);
    file += LittleEndian32(0) + LittleEndian32(8 * 48) + LittleEndian32(2835) + LittleEndian32(2835);
    file += LittleEndian32(2) + LittleEndian32(0);
    file += QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    return file + QByteArray(8 * 10, '\x5A');
}

QByteArray Svg(const QByteArray& body, const QByteArray& before = {})
{
    return before + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                    "width=\"64\" height=\"48\"><rect width=\"64\" height=\"48\" fill=\"#3366cc\"/>" +
           body + "</svg>";
}

// Icon data of 70 bytes whose one entry (16 x 16, run-length RGB) says it
// ends with the file, but whose 54 bytes of runs cover only part of its
// pixels.
QByteArray IcnsCutAt70()
{
    const QByteArray runs(54, '\x01'); // each a literal of two bytes
    const QByteArray entry = "is32" + BigEndian32(std::uint32_t(8 + runs.size())) + runs;
    return "icns" + BigEndian32(std::uint32_t(8 + entry.size())) + entry;
}

// An animation that first loops 0x7FFFFFFF times over nothing.
QByteArray MngWithOneLoop()
{
    QByteArray header = BigEndian32(1) + BigEndian32(1) + BigEndian32(1000) + BigEndian32(0) + BigEndian32(0) +
                        BigEndian32(0) + BigEndian32(0);
    const QByteArray png = Png(1, 1, 8, 2, RgbRows(1, 1));
    return QByteArray("\x8AMNG\r\n\x1A\n", 8) + PngChunk("MHDR", header) +
           PngChunk("LOOP", QByteArray(1, '\0') + BigEndian32(0x7FFFFFFF)) + PngChunk("ENDL", QByteArray(1, '\0')) +
           png.mid(8) + PngChunk("MEND", {});
}

// A PNG with `chunks` zTXt chunks before its data, each inflating to
// `mebibytes` MiB.
QByteArray PngWithTextChunks(int chunks, int mebibytes)
{
    const QByteArray text = QByteArray("Comment\0\0", 9) + Deflated(QByteArray(mebibytes * 1024 * 1024, 'x'));
    const QByteArray png = Png(8, 8, 8, 2, RgbRows(8, 8));
    const qsizetype afterHeader = 8 + 25;
    QByteArray out = png.left(afterHeader);
    const QByteArray chunk = PngChunk("zTXt", text);
    for (int i = 0; i < chunks; ++i)
        out += chunk;
    return out + png.mid(afterHeader);
}

// Repeated text: `count` copies of `unit` inside an SVG.
QByteArray SvgRepeating(const QByteArray& unit, int count, const QByteArray& closing = {})
{
    QByteArray body;
    body.reserve(unit.size() * count + closing.size() * count);
    for (int i = 0; i < count; ++i)
        body += unit;
    for (int i = 0; i < count && !closing.isEmpty(); ++i)
        body += closing;
    return Svg(body);
}

// One path of `points` points zigzagging across a 2000 x 2000 picture.
QByteArray SvgWithOneLongPath(int points)
{
    std::string d = "M0 0";
    d.reserve(std::size_t(points) * 12);
    char point[32];
    for (int i = 0; i < points; ++i)
        d.append(point, std::size_t(std::snprintf(point, sizeof point, " L%d %d", (i * 7919) % 2000,
                                                   int((i * 104729LL) % 2000))));
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"2000\"><path d=\"" +
           QByteArray::fromStdString(d) + "\" fill=\"#808080\" stroke=\"black\" stroke-width=\"3\"/></svg>";
}

// ---- Watching the process -------------------------------------------------

// CPU time of this process and of the children it has waited for (an SVG is
// drawn in a child), in milliseconds.
double CpuMilliseconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    return total;
}

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

qint64 AllocationLimitBytes()
{
    return qint64(QImageReader::allocationLimit()) * 1024 * 1024;
}

// Ends the process with a message if the guarded code has not returned
// within `seconds`: a read that blocks on a pipe or device would otherwise
// hang the whole test run.
class HangGuard {
public:
    HangGuard(const QString& what, unsigned seconds)
    {
        std::snprintf(s_message, sizeof s_message, "\nHung while loading %s\n", qPrintable(what));
        std::signal(SIGALRM, [](int) {
            (void)!::write(STDOUT_FILENO, s_message, std::strlen(s_message));
            std::_Exit(1);
        });
        ::alarm(seconds);
    }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static inline char s_message[512];
};

// Where standard error goes while it lives: a temporary file, read back by
// Text(). A picture that cannot be read must say so in its one message, not
// in lines of a library's own.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        EXPECT_TRUE(m_file.open());
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { Restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
    std::string Text()
    {
        Restore();
        QFile file(m_file.fileName());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// ---- The holder under test ------------------------------------------------

// A picture holder that already holds a 3 x 2 picture, counting its change
// events, and a folder for the hostile files.
class HostilePicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        Holder.SetGraphic(std::make_unique<TImageGraphic>(image, false));
        Previous = Holder.Graphic();
        Holder.OnChange.Code = [this](TObject*) { ++Changes; };
        // A pipe without a writer beside every file: hostile SVGs name it,
        // relative to themselves or to the current folder.
        EXPECT_EQ(::mkfifo(QFile::encodeName(Dir.filePath("fifo")).constData(), 0600), 0);
        PreviousFolder = QDir::currentPath();
        QDir::setCurrent(Dir.path());
    }
    void TearDown() override { QDir::setCurrent(PreviousFolder); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // Loading `path` fails with "Cannot read picture <path>: <reason>" (any
    // reason when `reason` is empty) and the holder is as it was.
    void ExpectRefused(const QString& path, const QString& reason)
    {
        const std::string prefix = "Cannot read picture " + path.toStdString() + ": ";
        StandardErrorCapture errors;
        try {
            const HangGuard guard(path, 60);
            Holder.LoadFromFile(FromQString(path));
            ADD_FAILURE() << "loaded " << path.toStdString() << " as a " << Holder.Width() << " x " << Holder.Height()
                          << " picture";
        } catch (const EPlatformError& e) {
            const std::string message = e.what();
            if (reason.isEmpty()) {
                EXPECT_EQ(message.substr(0, prefix.size()), prefix);
                EXPECT_GT(message.size(), prefix.size()) << "no reason given";
            } else {
                EXPECT_EQ(message, prefix + reason.toStdString());
            }
        }
        EXPECT_EQ(errors.Text(), "") << "the picture libraries wrote to standard error";
        EXPECT_EQ(Holder.Graphic(), Previous) << "the held picture was replaced";
        EXPECT_EQ(Holder.Width(), 3);
        EXPECT_EQ(Holder.Height(), 2);
        EXPECT_EQ(Changes, 0) << "a failed load raised a change event";
    }

    QTemporaryDir Dir;
    QString PreviousFolder;
    TPicture Holder;
    const TGraphic* Previous = nullptr;
    int Changes = 0;
};

const QString Unsupported = QStringLiteral("unsupported or damaged picture format");
const QString NotRegular = QStringLiteral("it is not a regular file");

// The kept fuzz inputs: $LETTRIVEX_TEST_DATA/regressions, or else the data
// folder beside this source file. __FILE__ may be relative to the build
// folder (a compiler cache makes it so), and the tests change the current
// folder, so a relative one is looked for above the test program.
QString RegressionsFolder()
{
    const QByteArray data = qgetenv("LETTRIVEX_TEST_DATA");
    if (!data.isEmpty())
        return QString::fromLocal8Bit(data) + QStringLiteral("/regressions");
    const QFileInfo source(QStringLiteral(__FILE__));
    if (source.isAbsolute())
        return source.absolutePath() + QStringLiteral("/data/regressions");
    for (QDir folder(QCoreApplication::applicationDirPath());; ) {
        const QString candidate = folder.absoluteFilePath(source.path() + QStringLiteral("/data/regressions"));
        if (QFileInfo(candidate).isDir() || !folder.cdUp())
            return candidate;
    }
}


// One decode of a file into a fresh holder, with every block the allocator
// hands out filled with `fill` first, so that pixels the decoder never wrote
// differ from one decode to the next. Nothing when the file is refused (the
// refusal must name the file).
std::optional<QImage> DecodeOverFilledMemory(const QString& path, int fill)
{
    // Large blocks from the heap too, where the fill applies.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_PERTURB, fill);
    struct Reset {
        ~Reset() { mallopt(M_PERTURB, 0); }
    } reset;
    TPicture picture;
    try {
        const HangGuard guard(path, 60);
        picture.LoadFromFile(FromQString(path));
    } catch (const EPlatformError& e) {
        const std::string prefix = "Cannot read picture " + path.toStdString() + ": ";
        EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix) << e.what();
        return std::nullopt;
    }
    return picture.Graphic()->Raster().copy();
}

enum class Outcome { Loads, Refused };

struct DecodedTwice {
    std::optional<QImage> First;
    std::optional<QImage> Second;
    std::string StandardError;
    double FirstMilliseconds = 0;
    double FirstCpuMilliseconds = 0;
    long PeakGrowthKiB = 0;
};

// Decodes `path` twice over differently filled memory, watching standard
// error, the time of the first decode and the peak memory of both; the two
// results must be the same refusal or the same pixels.
DecodedTwice DecodeTwice(const QString& path)
{
    DecodedTwice result;
    const long before = PeakResidentKiB();
    StandardErrorCapture errors;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuMilliseconds();
    result.First = DecodeOverFilledMemory(path, 0x5A);
    result.FirstMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.FirstCpuMilliseconds = CpuMilliseconds() - cpuStart;
    result.Second = DecodeOverFilledMemory(path, 0xC3);
    result.StandardError = errors.Text();
    result.PeakGrowthKiB = PeakResidentKiB() - before;
    EXPECT_EQ(result.First.has_value(), result.Second.has_value()) << "refused only once";
    if (result.First && result.Second) {
        EXPECT_TRUE(*result.First == *result.Second) << "two decodes of the same file gave different pixels";
    }
    EXPECT_EQ(result.StandardError, "") << "the picture libraries wrote to standard error";
    return result;
}
} // namespace

TEST_F(HostilePicture, FilesThatHoldNoPictureAreRefusedByName)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.filePath("pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.png"));
    ASSERT_TRUE(QFile::link("/dev/zero", Dir.filePath("zeros.png")));
    ASSERT_TRUE(QFile::link(Dir.filePath("loop.png"), Dir.filePath("loop.png")));
    const QByteArray png = Encoded(DetailedImage(40, 30), "png");

    struct Case {
        const char* name;
        QString path;
        QString reason; // empty: any reason
    };
    const Case cases[] = {
        {"empty", Write("empty.png", {}), QStringLiteral("the file is empty")},
        {"missing", Dir.filePath("missing.png"), QStringLiteral("the file does not exist")},
        {"folder", Dir.filePath("folder.png"), QStringLiteral("it is a folder, not a file")},
        {"pipe without a writer", Dir.filePath("pipe.png"), NotRegular},
        {"device", QStringLiteral("/dev/zero"), NotRegular},
        {"link to a device", Dir.filePath("zeros.png"), NotRegular},
        {"link to itself", Dir.filePath("loop.png"), QStringLiteral("the file does not exist")},
        {"text named .png", Write("notes.png", "[text]\nText=Lettrivex\n"), Unsupported},
        {"unknown extension and content", Write("noise.xyz", QByteArray(3000, '\x5A')), Unsupported},
        {"no extension, one byte", Write("one", "\x89"), Unsupported},
        {"PNG signature only", Write("signature.png", png.left(8)), {}},
        {"PNG cut inside its data", Write("cut.png", png.left(png.size() * 2 / 3)), {}},
        {"PNG with a damaged chunk checksum", Write("crc.png", png.left(30) + char(png[30] ^ 0x55) + png.mid(31)), {}},
        {"PNG whose data is not deflated", Write("garbage.png", PngWithData(40, 30, 8, 2, QByteArray(400, '\x33'))), {}},
        {"JPEG start marker, then garbage", Write("garbage.jpg", QByteArray("\xFF\xD8\xFF", 3) + QByteArray(600, '\x11')), {}},
        {"GIF signature, then garbage", Write("garbage.gif", "GIF89a" + QByteArray(600, '\x7F')), {}},
        {"BMP header only", Write("header.bmp", Bmp24(16, 16, {}).left(30)), {}},
        {"SVG that is not XML", Write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\"><rect"), {}},
        {"XML that is not SVG", Write("page.svg", "<html><body><p>Lettrivex</p></body></html>"), Unsupported},
        {"TIFF, a format not read", Write("picture.tif", QByteArray("II*\0", 4) + QByteArray(200, '\0')), Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.path, c.reason);
    }
}

TEST_F(HostilePicture, UnreadableFileIsRefusedWithTheReason)
{
    
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file, so no file is unreadable here";
    const QString path = Write("locked.png", Encoded(DetailedImage(4, 4), "png"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    ExpectRefused(path, QStringLiteral("Permission denied"));
}

// Each enormous picture is its own test, so that under ctest each runs in a
// fresh process and the peak it reports is its own.
struct EnormousCase {
    const char* name;
    const char* fileName;
    QByteArray (*content)();
    const char* reason; // empty: Qt's own refusal, whatever it says
};

class EnormousPicture : public HostilePicture, public ::testing::WithParamInterface<EnormousCase> {};

TEST_P(EnormousPicture, IsRefusedWithoutAllocatingBeyondTheLimit)
{
    const EnormousCase& c = GetParam();
    const QByteArray bytes = c.content();
    ASSERT_LT(bytes.size(), 16 * 1024) << "the file itself should be small";
    const QString path = Write(QString::fromLatin1(c.fileName), bytes);

    const long before = PeakResidentKiB();
    ExpectRefused(path, QString::fromLatin1(c.reason));
    const long growthKiB = PeakResidentKiB() - before;

    RecordProperty("peak_growth_kib", std::to_string(growthKiB));
    std::cout << c.name << ": " << bytes.size() << " byte file, peak resident memory grew by " << growthKiB
              << " KiB (limit " << AllocationLimitBytes() / 1024 << " KiB)\n";
    EXPECT_LT(qint64(growthKiB) * 1024, AllocationLimitBytes());
}

INSTANTIATE_TEST_SUITE_P(
    HostilePicture, EnormousPicture,
    ::testing::Values(
        EnormousCase{"PngRgb50000", "huge.png", [] { return Png(50000, 50000, 8, 2, RgbRows(50000, 4)); },
                     "the picture is too large (50000 x 50000 pixels)"},
        EnormousCase{"PngOneBit50000", "huge-mono.png",
                     [] { return Png(50000, 50000, 1, 0, QByteArray(4 * (1 + 50000 / 8), '\0')); },
                     "the picture is too large (50000 x 50000 pixels)"},
        EnormousCase{"Jpeg65500", "huge.jpg", [] { return JpegDeclaring(65500, 65500); },
                     "the picture is too large (65500 x 65500 pixels)"},
        EnormousCase{"Gif65535", "huge.gif", [] { return Gif(65535, 65535, 65535, 65535); },
                     "the picture is too large (65535 x 65535 pixels)"},
        EnormousCase{"GifScreen65535", "screen.gif", [] { return Gif(65535, 65535, 1, 1); }, ""},
        EnormousCase{"Svg50000", "huge.svg",
                     [] {
                         return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50000\" "
                                           "height=\"50000\"><rect width=\"10\" height=\"10\"/></svg>");
                     },
                     "the picture is too large (50000 x 50000 pixels)"},
        EnormousCase{"Bmp50000", "huge.bmp", [] { return Bmp24(50000, 50000, QByteArray(64, '\x10')); }, ""},
        EnormousCase{"Ppm50000", "huge.ppm", [] { return QByteArray("P6\n50000 50000\n255\n") + QByteArray(90, '\x10'); },
                     ""}),
    [](const ::testing::TestParamInfo<EnormousCase>& info) { return std::string(info.param.name); });

// Qt's BMP reader fills what the file holds and reports success, leaving the
// rest of the picture as whatever the allocator returned; its JPEG reader
// fills the missing part with grey. A texture that is only partly in the file
// must be refused like any other damaged picture.
TEST_F(HostilePicture, TruncatedPictureThatTheReaderWouldCompleteIsRefused)
{
    
    const QByteArray jpeg = Encoded(DetailedImage(64, 48), "jpg");
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"BMP with a fifth of its rows", Write("cut.bmp", Bmp24(64, 48, QByteArray(192 * 10, '\x40')))},
        {"JPEG cut to 60 percent", Write("cut.jpg", jpeg.left(jpeg.size() * 6 / 10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.path, {});
    }
}

// The check for BMP files that end early must read the header the file has:
// read with the offsets of the usual 40-byte header, the old 12-byte one
// below (first pixel red 8, then black) looks like an 8-bit picture of
// 131076 x 1572865 pixels with no compression, so this complete 4 x 2
// picture was refused as truncated.
TEST_F(HostilePicture, CompleteBmpWithTheOldHeaderLoads)
{
    QByteArray rows = QByteArray("\x00\x00\x08", 3) + QByteArray(9, '\0'); // row 0 (the bottom row)
    for (int x = 0; x < 4; ++x)
        rows += QByteArray("\x32\x3C\x46", 3);
    const QString path = Write("old-header.bmp", Bmp24WithCoreHeader(4, 2, rows));
    ASSERT_NO_THROW(Holder.LoadFromFile(FromQString(path)));
    EXPECT_EQ(Holder.Width(), 4);
    EXPECT_EQ(Holder.Height(), 2);
    EXPECT_EQ(Holder.Graphic()->Raster().pixel(0, 0), qRgb(0x46, 0x3C, 0x32)); // the top row is stored last
    EXPECT_EQ(Holder.Graphic()->Raster().pixel(0, 1), qRgb(8, 0, 0));
}

// A small JPEG followed by a long tail of zeros (a hole in the file, so it
// costs no disk): bytes after the end of the picture are never read, so a
// tail within the file-size budget loads at the cost of the picture alone,
// and a file beyond the budget is refused before anything is read.
TEST_F(HostilePicture, LongTailAfterAPictureIsNotReadIntoMemory)
{
    const QByteArray jpeg = Encoded(DetailedImage(16, 16), "jpg");
    struct Case {
        const char* name;
        qint64 size;
        bool loads;
    };
    const Case cases[] = {
        {"tail just within the budget", 64 * 1024 * 1024, true},
        {"tail of a gibibyte", qint64(1) << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write("tail.jpg", jpeg);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.resize(c.size));
        }
        const long before = PeakResidentKiB();
        if (c.loads) {
            ASSERT_NO_THROW(Holder.LoadFromFile(FromQString(path)));
            EXPECT_EQ(Holder.Width(), 16);
            Holder.SetGraphic(std::make_unique<TImageGraphic>(QImage(3, 2, QImage::Format_RGB32), false));
            Previous = Holder.Graphic();
            Changes = 0;
        } else {
            ExpectRefused(path, QStringLiteral("the file is too large (1024 MiB; pictures of up to 64 MiB are read)"));
        }
        const long growthKiB = PeakResidentKiB() - before;
        std::cout << "16 x 16 JPEG in a file of " << c.size / (1024 * 1024) << " MiB: peak resident memory grew by "
                  << growthKiB << " KiB\n";
        EXPECT_LT(growthKiB, 16 * 1024) << "the tail was read";
    }
}

// Found by the picture fuzz target: a BMP whose header claims a size no BMP
// header has (8 bytes). Read with the offsets of the 40-byte header it
// declares 989855750 x 1572865 pixels of 50765 bits, and the truncation
// check multiplied the row size by the height past 64 bits.
TEST_F(HostilePicture, BmpWithANonsenseHeaderIsRefusedWithoutOverflow)
{
    const QByteArray bmp = QByteArray::fromHex("424dc600000000000000380000000800000006000"
                                               "03b0100180046424dc600000000");
    ExpectRefused(Write("nonsense-header.bmp", bmp), {});
}

// ---- Hostile inputs: decoded twice, refused or completed the same way ------

struct HostileInput {
    const char* name;
    const char* extension; // one of fuzz/PictureFuzzInput.h's
    QByteArray (*make)();
    Outcome outcome;
    bool kept; // small enough to keep in tests/data/regressions
};

const HostileInput HostileInputs[] = {
    // Formats that are not read at all: one filled its picture from memory it
    // never wrote, the other looped for ever.
    {"icns_cut_at_70_bytes", ".icns", IcnsCutAt70, Outcome::Refused, true},
    {"mng_with_an_endless_loop", ".png", MngWithOneLoop, Outcome::Refused, true},
    // Linked files are never opened (a pipe blocks the open for ever).
    {"svg_image_names_a_pipe", ".svg", [] { return Svg("<image xlink:href=\"fifo\" width=\"64\" height=\"48\"/>"); },
     Outcome::Loads, true},
    {"svg_image_names_a_pipe_by_href", ".svg", [] { return Svg("<image href=\"fifo\" width=\"64\" height=\"48\"/>"); },
     Outcome::Loads, true},
    {"svg_stylesheet_names_a_pipe", ".svg",
     [] { return Svg({}, "<?xml-stylesheet type=\"text/css\" href=\"fifo\"?>\n"); }, Outcome::Loads, true},
    // Damaged pictures that were completed with made-up pixels.
    {"svg_embedded_bmp_cut_short", ".svg",
     [] {
         return Svg("<image width=\"64\" height=\"48\" xlink:href=\"data:image/bmp;base64," +
                    TruncatedOneBitBmp().toBase64() + "\"/>");
     },
     Outcome::Refused, true},
    {"gif_cut_in_its_data", ".gif",
     [] {
         const QByteArray gif = UncompressedGif(64, 48);
         return gif.left(gif.size() / 2);
     },
     Outcome::Refused, true},
    {"bmp_run_length_cut_short", ".bmp", TruncatedRunLengthBmp, Outcome::Refused, true},
    {"bmp_run_length_skipping_pixels", ".bmp", [] { return RunLengthBmp(true); }, Outcome::Loads, true},
    {"jpeg_comment_hides_a_cut", ".jpg", JpegCommentHidingACut, Outcome::Refused, true},
    // Small files of unbounded cost.
    {"svgz_of_a_million_paths", ".svgz",
     [] { return Gzipped(SvgRepeating("<path d=\"M0 0h9v9z\"/>", 1000000)); }, Outcome::Refused, true},
    {"svg_of_many_nested_groups", ".svg", [] { return SvgRepeating("<g>", 150000, "</g>"); }, Outcome::Refused,
     false},
    {"svg_of_many_elements", ".svg", [] { return SvgRepeating("<rect width=\"64\" height=\"48\"/>", 150000); },
     Outcome::Refused, false},
    {"svg_of_one_long_path", ".svg", [] { return SvgWithOneLongPath(250000); }, Outcome::Refused, false},
    {"jpeg_of_many_scans", ".jpg", [] { return JpegWithManyScans(2048, 2048, 40000); }, Outcome::Refused, false},
    {"jpeg_of_many_small_scans", ".jpg", [] { return JpegWithManyScans(16, 16, 1000); }, Outcome::Refused, true},
    {"png_with_1000_ztxt_chunks", ".png", [] { return PngWithTextChunks(1000, 7); }, Outcome::Loads, false},
    {"png_with_endless_image_data", ".png", [] { return PngWithData(1, 1, 8, 2, EndlessZeros(4000)); },
     Outcome::Loads, false},
};

void PrintTo(const HostileInput& input, std::ostream* out)
{
    *out << input.name;
}

class HostileInputTest : public HostilePicture, public ::testing::WithParamInterface<HostileInput> {};

TEST_P(HostileInputTest, IsRefusedOrDecodedTheSameTwice)
{
    const HostileInput& input = GetParam();
    const QByteArray bytes = input.make();
    const QString path = Write(QStringLiteral("hostile") + QString::fromLatin1(input.extension), bytes);
    const DecodedTwice decoded = DecodeTwice(path);
    EXPECT_EQ(decoded.First.has_value(), input.outcome == Outcome::Loads);
    std::cout << "hostile picture " << input.name << ": " << bytes.size() << " bytes, "
              << (decoded.First ? "loaded" : "refused") << " in " << qRound(decoded.FirstCpuMilliseconds)
              << " ms of CPU (" << qRound(decoded.FirstMilliseconds) << " ms on the clock), peak resident memory grew by "
              << decoded.PeakGrowthKiB / 1024 << " MiB\n";
    RecordProperty("milliseconds", std::to_string(qRound(decoded.FirstMilliseconds)));
    RecordProperty("peak_growth_kib", std::to_string(decoded.PeakGrowthKiB));
}

INSTANTIATE_TEST_SUITE_P(HostilePicture, HostileInputTest, ::testing::ValuesIn(HostileInputs),
                         [](const ::testing::TestParamInfo<HostileInput>& info) { return std::string(info.param.name); });

// Writes the small hostile inputs as kept inputs of the picture fuzz target
// (extension byte, layout byte, file) into $LETTRIVEX_TEST_DATA/regressions.
// Run by hand after changing one: --gtest_also_run_disabled_tests.
TEST_F(HostilePicture, DISABLED_WriteKeptInputs)
{
    for (const HostileInput& input : HostileInputs) {
        if (!input.kept)
            continue;
        const auto& extensions = picture_fuzz_input::Extensions;
        const auto found = std::find_if(std::begin(extensions), std::end(extensions),
                                        [&](const char* e) { return std::strcmp(e, input.extension) == 0; });
        ASSERT_NE(found, std::end(extensions)) << input.extension;
        const QByteArray bytes = QByteArray(1, char(found - std::begin(extensions))) + '\x2A' + input.make();
        QFile file(RegressionsFolder() + "/picture_" + input.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        std::cout << file.fileName().toStdString() << ": " << bytes.size() << " bytes\n";
    }
}

// Inputs that once made the picture loader or the placements fail, kept as
// the picture fuzz target takes them (fuzz/PictureFuzzInput.h): the file is
// written under the extension the input names, and is decoded twice over
// differently filled memory: both decodes are refused with a message naming
// the file, or give the same pixels, which are then drawn every way.
TEST_F(HostilePicture, KeptFuzzInputsLoadOrFailCleanly)
{
    const QDir folder(RegressionsFolder());
    ASSERT_TRUE(folder.exists()) << folder.path().toStdString();
    const QFileInfoList inputs = folder.entryInfoList({"picture_*"}, QDir::Files, QDir::Name);
    for (const QFileInfo& input : inputs) {
        SCOPED_TRACE(input.fileName().toStdString());
        QFile file(input.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto parts = picture_fuzz_input::Split(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
        if (!parts)
            continue; // the target ignores inputs this short
        const QString path = Write("kept" + QString::fromLatin1(parts->Extension),
                                   QByteArray(reinterpret_cast<const char*>(parts->File.data()),
                                              qsizetype(parts->File.size())));
        const DecodedTwice decoded = DecodeTwice(path);
        if (!decoded.First)
            continue;
        TPicture picture;
        picture.SetGraphic(std::make_unique<TImageGraphic>(*decoded.First, false));
        TBitmap bitmap;
        bitmap.SetSize(23, 17);
        for (int mode = 0; mode <= 3; ++mode) {
            PlaceGraphic(bitmap.Canvas(), Rect(-5, -3, 30, 21), picture.Graphic(), mode, clWindowText);
            DrawBackground(bitmap.Canvas(), Rect(0, 0, 23, 17), picture.Graphic(), mode);
        }
    }
}

// ---- Well-formed pictures keep their pixels -------------------------------

// Complete, well-formed pictures of every format read give the pixels that
// Qt's own readers give, so that textures chosen before keep their look.
TEST_F(HostilePicture, WellFormedPicturesDecodeAsQtsReadersDo)
{
    QImage translucent(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            translucent.setPixel(x, y, qRgba(x * 6, y * 8, 200, (x * y * 5) & 255));
    QImage paletted = DetailedImage(40, 30).convertToFormat(QImage::Format_Indexed8);
    paletted.setColor(3, qRgba(10, 20, 30, 0));
    QImage grey16(40, 30, QImage::Format_Grayscale16);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            reinterpret_cast<std::uint16_t*>(grey16.scanLine(y))[x] = std::uint16_t(x * 1601 + y * 77);
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(DetailedImage(50, 34)));
    }
    const QByteArray embedded = Encoded(translucent, "png").toBase64();

    struct Case {
        const char* name;
        const char* fileName;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"PNG, RGB", "rgb.png", Encoded(DetailedImage(40, 30), "png")},
        {"PNG, RGB with alpha", "rgba.png", Encoded(translucent, "png")},
        {"PNG, palette with a transparent entry", "palette.png", Encoded(paletted, "png")},
        {"PNG, 16-bit grey", "grey16.png", Encoded(grey16, "png")},
        {"JPEG, baseline", "baseline.jpg", Encoded(DetailedImage(50, 34), "jpg")},
        {"JPEG, progressive", "progressive.jpg", progressive},
        {"JPEG, grey", "grey.jpg", Encoded(DetailedImage(50, 34).convertToFormat(QImage::Format_Grayscale8), "jpg")},
        {"GIF", "plain.gif", UncompressedGif(64, 48)},
        {"GIF, one pixel on a screen", "screen.gif", Gif(3, 2, 1, 1)},
        {"BMP, 24-bit", "rgb.bmp", Encoded(DetailedImage(41, 30), "bmp")},
        {"BMP, 24-bit, old header", "core.bmp", Bmp24WithCoreHeader(4, 2, QByteArray(24, '\x61'))},
        {"BMP, 8-bit run lengths", "rle.bmp", RunLengthBmp(false)},
        {"ICO", "icon.ico", Encoded(translucent.scaled(32, 32), "ico")},
        {"SVG", "shapes.svg", Svg("<circle cx=\"30\" cy=\"20\" r=\"15\" fill=\"#ff8000\" opacity=\"0.5\"/>")},
        {"SVG with an embedded PNG", "embedded.svg",
         Svg("<image x=\"3\" y=\"4\" width=\"40\" height=\"30\" xlink:href=\"data:image/png;base64," + embedded + "\"/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QString::fromLatin1(c.fileName), c.bytes);
        QImageReader reader(path);
        const QImage expected = reader.read();
        ASSERT_FALSE(expected.isNull()) << reader.errorString().toStdString();
        TPicture picture;
        ASSERT_NO_THROW(picture.LoadFromFile(FromQString(path)));
        const QImage actual = picture.Graphic()->Raster();
        ASSERT_EQ(actual.size(), expected.size());
        // Both premultiplied: the holder keeps no colour under full transparency.
        const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0, reported = 0; y < a.height() && reported < 1; ++y)
            for (int x = 0; x < a.width() && reported < 1; ++x)
                if (a.pixel(x, y) != e.pixel(x, y)) {
                    ADD_FAILURE() << "first different pixel (" << x << ", " << y << "): " << std::hex << a.pixel(x, y)
                                  << " where Qt's reader gives " << e.pixel(x, y);
                    ++reported;
                }
        EXPECT_EQ(picture.Graphic()->IsIcon(), std::string(c.fileName).ends_with(".ico"));
    }
}

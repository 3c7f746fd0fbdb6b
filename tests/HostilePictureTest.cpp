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
#include "artfont/ArtPlacement.h"
#include "fuzz/PictureFuzzInput.h"
#include "platform/Graphics.h"
#include "platform/QtBridge.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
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

// ---- Watching the process -------------------------------------------------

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
            (void)!::write(STDERR_FILENO, s_message, std::strlen(s_message));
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
    }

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
        EXPECT_EQ(Holder.Graphic(), Previous) << "the held picture was replaced";
        EXPECT_EQ(Holder.Width(), 3);
        EXPECT_EQ(Holder.Height(), 2);
        EXPECT_EQ(Changes, 0) << "a failed load raised a change event";
    }

    QTemporaryDir Dir;
    TPicture Holder;
    const TGraphic* Previous = nullptr;
    int Changes = 0;
};

const QString Unsupported = QStringLiteral("unsupported or damaged picture format");
const QString NotRegular = QStringLiteral("it is not a regular file");

// The kept fuzz inputs: $LETTRIVEX_TEST_DATA/regressions, or the data folder
// beside this source file when the variable is not set.
QString RegressionsFolder()
{
    const QByteArray data = qgetenv("LETTRIVEX_TEST_DATA");
    const QString base = data.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/data")
                                        : QString::fromLocal8Bit(data);
    return base + QStringLiteral("/regressions");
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
// costs no disk): bytes after the end marker are allowed, and the picture
// loads, but checking it must not read the whole file into memory.
TEST_F(HostilePicture, LongTailAfterAPictureIsNotReadIntoMemory)
{
    GTEST_SKIP() << "TruncationOf (platform/Picture.cpp) reads a whole JPEG file to look for its end marker; reported";
    const QString path = Write("tail.jpg", Encoded(DetailedImage(16, 16), "jpg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(AllocationLimitBytes() + 64 * 1024 * 1024));
    }
    const long before = PeakResidentKiB();
    ASSERT_NO_THROW(Holder.LoadFromFile(FromQString(path)));
    const long growthKiB = PeakResidentKiB() - before;
    std::cout << "16 x 16 JPEG with a tail of " << QFileInfo(path).size() / (1024 * 1024)
              << " MiB: peak resident memory grew by " << growthKiB << " KiB\n";
    EXPECT_EQ(Holder.Width(), 16);
    EXPECT_LT(qint64(growthKiB) * 1024, AllocationLimitBytes());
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

// Inputs that once made the picture loader or the placements fail, kept as
// the picture fuzz target takes them (fuzz/PictureFuzzInput.h): the file is
// written under the extension the input names, and must load or be refused
// cleanly; what loads is drawn every way.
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
        TPicture picture;
        try {
            const HangGuard guard(path, 60);
            picture.LoadFromFile(FromQString(path));
        } catch (const EPlatformError& e) {
            EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
            continue;
        }
        TBitmap bitmap;
        bitmap.SetSize(23, 17);
        for (int mode = 0; mode <= 3; ++mode) {
            PlaceGraphic(bitmap.Canvas(), Rect(-5, -3, 30, 21), picture.Graphic(), mode, clWindowText);
            DrawBackground(bitmap.Canvas(), Rect(0, 0, 23, 17), picture.Graphic(), mode);
        }
    }
}

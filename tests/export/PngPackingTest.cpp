// The PNG encoder's two packings (export/PngPacking.h): every picture reads
// back pixel for pixel through Qt's PNG reader, whichever packing it got;
// noisy large pictures keep the run-length packing, clean ones are filtered,
// and the filtered packing's rows use each of the filters it tries.
#include "export/PngEncoder.h"
#include "export/PngPacking.h"

#include <QImage>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using TPixel = std::function<QRgb(int x, int y)>;

// A fixed generator, so a failure shows again on the next run.
std::uint32_t Hash(int x, int y, int salt)
{
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

struct TFixture {
    const char* Name;
    int Width;
    int Height;
    TPixel Pixel;
};

// As spray and noise leave text: scattered pixels of a gradient with
// -25 ... 25 on each channel, on a black ground.
QRgb SprayedGradient(int x, int y)
{
    if (Hash(x, y, 7) % 100 >= 30)
        return qRgb(0, 0, 0);
    const auto noisy = [&](int value, int salt) { return std::clamp(value + int(Hash(x, y, salt) % 51) - 25, 0, 255); };
    return qRgb(noisy(255 - x * 255 / 700, 4), noisy(0, 5), noisy(x * 255 / 700, 6));
}

QRgb Checkers(int x, int y)
{
    return (x / 50 + y / 50) % 2 ? qRgb(x * 255 / 700, 40, y * 255 / 600) : qRgb(0, 0, 0);
}

// Clean and noisy pictures, small and past the size at which the packing is
// tried out, and the narrowest shapes (a pixel, a column, a row).
const TFixture kPictures[] = {
    {"huge-flat", 1800, 1600, [](int, int) { return qRgb(10, 20, 30); }},
    {"flat", 40, 30, [](int, int) { return qRgb(200, 30, 90); }},
    {"across", 300, 20, [](int x, int) { return qRgb(x % 256, 255 - x % 256, 7); }},
    {"down", 20, 300, [](int, int y) { return qRgb(3, y % 256, 255 - y % 256); }},
    {"diagonal", 97, 61, [](int x, int y) { return qRgb((x + y) % 256, (x * 2 + y) % 256, (x * y) % 256); }},
    {"noise", 63, 41, [](int x, int y) { return QRgb(Hash(x, y, 1) | 0xff000000u); }},
    {"one-pixel", 1, 1, [](int, int) { return qRgb(1, 2, 3); }},
    {"one-column", 1, 50, [](int, int y) { return qRgb(y, 2 * y, 255 - y); }},
    {"one-row", 50, 1, [](int x, int) { return qRgb(255 - x, x, 3 * x); }},
    {"large-noise", 700, 600, SprayedGradient},
    {"large-clean", 700, 600, Checkers},
    // The window's preview size: as large as most exports from the window.
    {"preview-noise", 685, 130, SprayedGradient},
    {"preview-clean", 685, 130, Checkers},
};

QImage Draw(const TFixture& picture, bool translucent)
{
    QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const QRgb c = picture.Pixel(x, y);
            image.setPixel(x, y, translucent ? qRgba(qRed(c), qGreen(c), qBlue(c), int(Hash(x, y, 3) % 256)) : c);
        }
    return image;
}

std::unique_ptr<TBitmap> BitmapOf(const QImage& image)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromImage(image.convertToFormat(QImage::Format_RGB32));
    bitmap->SetPixelFormat(pf24bit);
    return bitmap;
}

const std::uint8_t* ImageRow(const void* source, int row, std::uint8_t*)
{
    return static_cast<const QImage*>(source)->constScanLine(row);
}

TPngRowSource RowsOf(const QImage& rgb888)
{
    return {rgb888.width(), rgb888.height(), 3, &rgb888, ImageRow};
}

} // namespace

TEST(PngPacking, EveryPictureReadsBackPixelForPixel)
{
    for (const TFixture& picture : kPictures)
        for (const bool alpha : {false, true}) {
            SCOPED_TRACE(std::string(picture.Name) + (alpha ? " with alpha" : ""));
            const QImage drawn = Draw(picture, alpha);
            QByteArray bytes;
            const TImageTarget target = TImageTarget::InMemory(bytes, QStringLiteral("packed.png"));
            if (alpha)
                WritePngWithAlpha(drawn, target);
            else
                WritePng(*BitmapOf(drawn), target, std::nullopt);
            const QImage read = QImage::fromData(bytes, "PNG");
            ASSERT_FALSE(read.isNull());
            EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), drawn);
        }
}

TEST(PngPacking, LargeNoiseKeepsRunLengthAndCleanPicturesAreFiltered)
{
    const struct {
        const char* Name;
        TPngPacking Expected;
    } cases[] = {
        {"large-noise", TPngPacking::RunLength},
        {"large-clean", TPngPacking::Filtered},
        {"noise", TPngPacking::Filtered}, // tiny: never tried out
        {"preview-noise", TPngPacking::RunLength},
        {"preview-clean", TPngPacking::Filtered},
        {"across", TPngPacking::Filtered},
        {"huge-flat", TPngPacking::RunLength}, // Filtered would hold it twice more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TFixture& picture : kPictures)
            if (std::string(picture.Name) == c.Name) {
                const QImage rgb = Draw(picture, false).convertToFormat(QImage::Format_RGB888);
                EXPECT_EQ(ChoosePngPacking(RowsOf(rgb)).Packing, c.Expected);
                // The encoder's way, which filters small pictures before choosing.
                EXPECT_EQ(PackPngRows(RowsOf(rgb)).Packing, c.Expected);
            }
    }
}

// The round trip above proves each filter only if each is used: all but
// Average, which the packing does not try.
TEST(PngPacking, FilteredRowsUseEveryFilterTried)
{
    std::set<int> used;
    for (const TFixture& picture : kPictures) {
        const QImage rgb = Draw(picture, false).convertToFormat(QImage::Format_RGB888);
        const std::vector<std::uint8_t> packed = PackFilteredRows(RowsOf(rgb));
        const size_t rowBytes = size_t(rgb.width()) * 3 + 1;
        std::vector<std::uint8_t> rows(rowBytes * size_t(rgb.height()));
        uLongf size = uLongf(rows.size());
        ASSERT_EQ(uncompress(rows.data(), &size, packed.data(), uLong(packed.size())), Z_OK) << picture.Name;
        ASSERT_EQ(size, rows.size()) << picture.Name;
        for (size_t at = 0; at < rows.size(); at += rowBytes)
            used.insert(rows[at]);
    }
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 4}));
}

// The four image encoders: each file is read back by an independent reader
// (Qt's image readers, giflib's reader, or the file's own bytes) and compared
// with the small synthetic bitmap it was written from.
#include "export/BmpEncoder.h"
#include "export/ImageExport.h"
#include "export/GifEncoder.h"
#include "export/ImageFormats.h"
#include "export/JpegEncoder.h"
#include "export/PngEncoder.h"
#include "engine/ArtFontEx.h"
#include "platform/AtomicFile.h"
#include "support/FullDiskAfter.h"
#include "support/PngBytes.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using ::testing::HasSubstr;

namespace {

// A bitmap in which neighbouring pixels differ in every channel, so a swapped
// channel, a flipped row or a misplaced padding byte changes what reads back.
// Odd widths make every row carry padding.
QRgb SourcePixel(int x, int y) { return qRgb(20 + 37 * x, 200 - 29 * y, (x * 53 + y * 91) % 256); }

// Rows store blue first, three bytes per pixel, and row 0 is the top. Up to the 7 x 5 used here
// SourcePixel stays in range: red reaches 20 + 37 * 6 = 242 and green falls to 200 - 29 * 4 = 84.
std::unique_ptr<TBitmap> MakeBitmap(int width, int height)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = SourcePixel(x, y);
            row[3 * x + 0] = static_cast<std::uint8_t>(qBlue(c));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(c));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(c));
        }
    }
    return bitmap;
}

// Many colours, so the encoded file is several kilobytes.
std::unique_ptr<TBitmap> MakeNoise(int width, int height)
{
    auto bitmap = std::make_unique<TBitmap>();
    // No pixel format is set, so the loop below relies on the default one having three bytes per
    // pixel.
    bitmap->SetSize(width, height);
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int i = 0; i < width * 3; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Takes bits 16 to 23, since the low bits of such a generator repeat after a short
            // period and would compress well.
            row[i] = static_cast<std::uint8_t>(seed >> 16);
        }
    }
    return bitmap;
}

// Works on bitmaps with three bytes per pixel and takes coordinates from the top left, without a
// range check.
void SetPixel(TBitmap& bitmap, int x, int y, TColor c)
{
    std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

// Each byte passes through uint8_t before it is widened. Where char is signed, a byte such as 0xFF
// would otherwise spread its sign over the higher bits.
std::uint32_t Le32(const QByteArray& b, qsizetype at)
{
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}

std::uint16_t Le16(const QByteArray& b, qsizetype at)
{
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

// Gives the four writers one signature so that a test can loop over them. The name labels failures
// and also selects the expected accuracy in the first test.
struct Encoder {
    const char* name;
    const char* extension;
    std::function<void(const TBitmap&, const QString&)> write;
};

// The options are pinned to the opaque case: no transparent colour for PNG and none for GIF.
// Transparency has tests of its own further down.
const Encoder kEncoders[] = {
    {"PNG", ".png", [](const TBitmap& b, const QString& f) { WritePng(b, f, std::nullopt); }},
    {"JPEG", ".jpg", [](const TBitmap& b, const QString& f) { WriteJpeg(b, f); }},
    {"GIF", ".gif", [](const TBitmap& b, const QString& f) { WriteGif(b, f, false); }},
    {"BMP", ".bmp", [](const TBitmap& b, const QString& f) { WriteBmp(b, f); }},
};

// Largest difference in any channel between the decoded file and the source.
int MaxChannelError(const QImage& decoded)
{
    // Compares against SourcePixel, not against a bitmap, so it fits only pictures from MakeBitmap
    // whose pixels were not changed afterwards.
    int worst = 0;
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x) {
            const QRgb a = decoded.pixel(x, y);
            const QRgb b = SourcePixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

} // namespace

TEST(ImageEncoders, EachFormatReadsBackAtItsSize)
{
    QTemporaryDir dir;
    const auto bitmap = MakeBitmap(7, 5);
    for (const Encoder& e : kEncoders) {
        SCOPED_TRACE(e.name);
        const QString path = dir.filePath(QStringLiteral("out") + e.extension);
        e.write(*bitmap, path);
        const QImage decoded(path);
        // An unreadable file ends the test here; a null image has no pixels, so the error measured
        // below would be 0 and look like a perfect match.
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.size(), QSize(7, 5));
        if (std::string(e.name) == "PNG" || std::string(e.name) == "BMP")
            EXPECT_EQ(MaxChannelError(decoded), 0); // lossless: every pixel exact
        else if (std::string(e.name) == "GIF")
            EXPECT_EQ(MaxChannelError(decoded), 0); // 35 colours fit the palette
        else
            EXPECT_LE(MaxChannelError(decoded), 8); // quality 100
    }
}

TEST(ImageEncoders, EmptyBitmapIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const TBitmap empty;
    // Has a width but no height, so a check of the width alone would let it through.
    TBitmap noHeight;
    noHeight.SetSize(4, 0);
    // Both addresses in the inner list must have the same type for the loop to deduce one, which
    // is why the second is cast to a pointer to const.
    for (const Encoder& e : kEncoders)
        for (const TBitmap* bitmap : {&empty, const_cast<const TBitmap*>(&noHeight)}) {
            SCOPED_TRACE(e.name);
            const QString path = dir.filePath(QStringLiteral("empty") + e.extension);
            try {
                e.write(*bitmap, path);
                ADD_FAILURE() << "no error";
            } catch (const EPlatformError& error) {
                EXPECT_THAT(error.what(), HasSubstr("Cannot export an empty image"));
                EXPECT_THAT(error.what(), HasSubstr(path.toStdString()));
            }
        }
    // Checked after all refusals, so a target or a temporary file left behind by any of the
    // encoders shows up.
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
    // Writing with alpha takes a QImage instead of a TBitmap, so it has no entry in the table and
    // is tried separately.
    EXPECT_THROW(WritePngWithAlpha(QImage(), dir.filePath("alpha.png")), EPlatformError);
}

TEST(ImageEncoders, UnwritableTargetNamesTheFileAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    // Used as if it were a folder: "plain/out.png" can't be opened because "plain" is a file. The
    // other target fails because its folder doesn't exist.
    WriteFile(dir.filePath("plain"), "a file, not a folder");
    const auto bitmap = MakeBitmap(5, 3);
    for (const Encoder& e : kEncoders)
        for (const QString& folder : {dir.filePath("missing"), dir.filePath("plain")}) {
            SCOPED_TRACE(e.name);
            const QString path = folder + "/out" + e.extension;
            try {
                e.write(*bitmap, path);
                ADD_FAILURE() << "no error for " << path.toStdString();
            } catch (const EPlatformError& error) {
                EXPECT_THAT(error.what(), HasSubstr("Unable to write to " + path.toStdString()));
            }
        }
    // Neither a temporary file nor the missing folder may have been created along the way.
    EXPECT_EQ(Entries(dir.path()), QStringList{"plain"});
    EXPECT_EQ(ReadAll(dir.filePath("plain")), QByteArray("a file, not a folder"));
}

TEST(ImageEncoders, WriteFailingPartWayKeepsTheExistingFile)
{
    QTemporaryDir dir;
    // The raw pixels take 64 * 64 * 3 = 12288 bytes, and noise hardly compresses, so the limit of
    // 2048 bytes is reached in the middle of writing.
    const auto noise = MakeNoise(64, 64); // every format needs well over 2 KB
    for (const Encoder& e : kEncoders) {
        SCOPED_TRACE(e.name);
        const QString path = dir.filePath(QStringLiteral("keep") + e.extension);
        WriteFile(path, "the previous export");
        try {
            // Lives inside the try block, so it is destroyed before the handler runs and before
            // the files are read back below.
            const FullDiskAfter full(2048);
            e.write(*noise, path);
            ADD_FAILURE() << "no error";
        } catch (const EPlatformError& error) {
            EXPECT_THAT(error.what(), HasSubstr("Unable to write to " + path.toStdString()));
            EXPECT_THAT(error.what(), HasSubstr("No space left on device"));
        }
        // The old content must survive whole, which requires that the target isn't touched until
        // the new file is complete.
        EXPECT_EQ(ReadAll(path), QByteArray("the previous export"));
    }
    EXPECT_EQ(Entries(dir.path()), (QStringList{"keep.bmp", "keep.gif", "keep.jpg", "keep.png"}));
}

TEST(ImageEncoders, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("again.bmp");
    WriteFile(path, "older and longer than nothing");
    WriteBmp(*MakeBitmap(3, 2), path);
    EXPECT_EQ(QImage(path).size(), QSize(3, 2));
    EXPECT_EQ(Entries(dir.path()), QStringList{"again.bmp"});
}

TEST(PngEncoder, RgbWithTransparentColourOnlyWhenAsked)
{
    QTemporaryDir dir;
    const TColor face = RGB(0xF0, 0xE1, 0xD2);
    const auto bitmap = MakeBitmap(5, 3);
    // Two opposite corners get the key colour. No other pixel can match it by chance: red in
    // SourcePixel is 20, 57, 94, 131 or 168 for these columns, while the key has 240.
    SetPixel(*bitmap, 0, 0, face);
    SetPixel(*bitmap, 4, 2, face);

    const QString opaque = dir.filePath("opaque.png");
    const QString keyed = dir.filePath("keyed.png");
    WritePng(*bitmap, opaque, std::nullopt);
    WritePng(*bitmap, keyed, face);

    for (const QString& path : {opaque, keyed}) {
        const auto chunks = PngChunks(ReadAll(path));
        // Stops before the lookup with at(), which would throw if the chunk were absent.
        ASSERT_TRUE(chunks.count("IHDR")) << path.toStdString();
        const QByteArray& ihdr = chunks.at("IHDR");
        EXPECT_EQ(Be32(ihdr, 0), 5u);
        EXPECT_EQ(Be32(ihdr, 4), 3u);
        EXPECT_EQ(ihdr[8], 8);  // bits per channel
        EXPECT_EQ(ihdr[9], 2);  // colour type: RGB
        EXPECT_EQ(ihdr[12], 0); // not interlaced
    }
    EXPECT_FALSE(PngChunks(ReadAll(opaque)).count("tRNS"));
    const auto chunks = PngChunks(ReadAll(keyed));
    ASSERT_TRUE(chunks.count("tRNS"));
    EXPECT_EQ(chunks.at("tRNS"), QByteArray::fromHex("00f000e100d2")); // 16-bit R, G, B

    // Exactly the pixels of that colour read back as transparent.
    const QImage decoded = QImage(keyed).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Any other pixel turning transparent fails as well, so a key matched too loosely is
            // caught.
            const bool isFace = (x == 0 && y == 0) || (x == 4 && y == 2);
            EXPECT_EQ(qAlpha(decoded.pixel(x, y)), isFace ? 0 : 255) << x << "," << y;
        }
}

TEST(PngEncoder, SystemTransparentColourIsResolved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("face.png");
    WritePng(*MakeBitmap(3, 3), path, clBtnFace);
    // clBtnFace names a system colour and has no channels of its own to read. It is resolved
    // first, and the file has to hold the result.
    const TColor face = ColorToRGB(clBtnFace);
    // PNG stores each channel of the transparent colour in 16 bits, so its hex digits are padded
    // to four: 0xF0 becomes "00f0".
    const QByteArray expected = QByteArray::fromHex(
        QByteArray::number(GetRValue(face), 16).rightJustified(4, '0') +
        QByteArray::number(GetGValue(face), 16).rightJustified(4, '0') +
        QByteArray::number(GetBValue(face), 16).rightJustified(4, '0'));
    EXPECT_EQ(PngChunks(ReadAll(path))["tRNS"], expected);
}

TEST(PngEncoder, GreyBitmapIsWrittenAsGreyRgb)
{
    QTemporaryDir dir;
    TBitmap grey;
    // One byte per pixel here, which is why the loop below indexes the row with x instead of 3 *
    // x. The values are 0, 40, 80 in the top row and 100, 140, 180 in the next.
    grey.SetPixelFormat(pf8bit);
    grey.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            grey.ScanLine(y)[x] = static_cast<std::uint8_t>(40 * x + 100 * y);
    const QString path = dir.filePath("grey.png");
    WritePng(grey, path, std::nullopt);
    const QImage decoded(path);
    ASSERT_EQ(decoded.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const int v = 40 * x + 100 * y;
            EXPECT_EQ(decoded.pixel(x, y), qRgb(v, v, v)) << x << "," << y;
        }
}

TEST(PngEncoder, AlphaImageKeepsItsAlpha)
{
    QTemporaryDir dir;
    // This format keeps colours unmultiplied, so they can be compared exactly even at low alpha.
    // Pixel 0, 0 is fully transparent yet has green 200, and that value must come back too.
    QImage image(5, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(50 * x, 200 - 90 * y, 17 * x + y, x * 60 + y));
    const QString path = dir.filePath("alpha.png");
    WritePngWithAlpha(image, path);

    EXPECT_EQ(PngChunks(ReadAll(path))["IHDR"][9], 6); // colour type: RGBA
    const QImage decoded = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), image.size());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(decoded.pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

TEST(JpegEncoder, BaselineColourWithoutSubsampling)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.jpg");
    WriteJpeg(*MakeBitmap(7, 5), path);
    const QByteArray file = ReadAll(path);
    ASSERT_TRUE(file.startsWith("\xff\xd8"));

    // Walk the marker segments up to the start of scan; find the frame header.
    QByteArray frame;
    // Stays 0 if no frame header is found, which then fails the comparison with 0xC0.
    char frameMarker = 0;
    // Starts behind the two bytes of the start marker. It has to stop at 0xDA, the start of scan,
    // because the compressed data after it is not divided into segments with lengths.
    for (qsizetype at = 2; at + 4 <= file.size() && uchar(file[at]) == 0xFF && uchar(file[at + 1]) != 0xDA;) {
        const uchar marker = uchar(file[at + 1]);
        const int length = (uchar(file[at + 2]) << 8) | uchar(file[at + 3]);
        // Markers C0 to CF are frame headers except for C4, C8 and CC, which have other uses in
        // the same range.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            frameMarker = file[at + 1];
            // The stored length includes its own two bytes. A length of 17 leaves 15 bytes of
            // content, beginning four bytes after the marker's 0xFF.
            frame = file.mid(at + 4, length - 2);
        }
        // Two bytes of marker plus the length, which covers the rest of the segment.
        at += 2 + length;
    }
    EXPECT_EQ(uchar(frameMarker), 0xC0); // baseline sequential, not progressive
    // Six bytes for precision, height, width and the component count, then three for each
    // component: its number, its sampling and its quantization table.
    ASSERT_EQ(frame.size(), 6 + 3 * 3);
    EXPECT_EQ(frame[5], 3); // three components
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(frame[6 + 3 * c + 1], 0x11) << "component " << c; // 1x1 sampling
}

TEST(GifEncoder, TransparentIndexIsTheBottomLeftPixel)
{
    QTemporaryDir dir;
    const auto bitmap = MakeBitmap(7, 5);
    // Red 10 doesn't occur in SourcePixel, whose red starts at 20, so exactly the two pixels set
    // below have this colour.
    const TColor background = RGB(10, 20, 30);
    SetPixel(*bitmap, 0, 4, background); // bottom-left
    SetPixel(*bitmap, 3, 1, background); // the same colour elsewhere

    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        const QString path = dir.filePath(transparent ? "t.gif" : "o.gif");
        WriteGif(*bitmap, path, transparent);
        // Transparency is stored in a graphic control extension, which belongs to GIF89a; the
        // opaque file must keep the older signature.
        EXPECT_EQ(ReadAll(path).left(6), transparent ? QByteArray("GIF89a") : QByteArray("GIF87a"));

        int error = 0;
        GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
        ASSERT_NE(gif, nullptr) << GifErrorString(error);
        // Reads the whole file into memory. The colour table, the images and the extensions used
        // below are complete only after this call.
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        EXPECT_EQ(gif->ImageCount, 1);
        EXPECT_EQ(gif->SWidth, 7);
        EXPECT_EQ(gif->SHeight, 5);
        ASSERT_NE(gif->SColorMap, nullptr);
        EXPECT_LE(gif->SColorMap->ColorCount, 256);

        const SavedImage& frame = gif->SavedImages[0];
        // The indices lie row by row from the top without padding, so the bottom left of a 7 x 5
        // picture is at 4 * 7 = 28.
        const int bottomLeft = frame.RasterBits[4 * 7 + 0];
        GraphicsControlBlock control{};
        // The lookup fails when the image has no control block, and that is what the opaque file
        // must show.
        const bool hasControl = DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK;
        EXPECT_EQ(hasControl, transparent);
        if (transparent) {
            EXPECT_EQ(control.TransparentColor, bottomLeft);
            EXPECT_EQ(frame.RasterBits[1 * 7 + 3], bottomLeft);
            // Quantizing must keep the background's exact colour in the table, not merely one
            // close to it.
            const GifColorType c = gif->SColorMap->Colors[bottomLeft];
            EXPECT_EQ((std::array<int, 3>{c.Red, c.Green, c.Blue}), (std::array<int, 3>{10, 20, 30}));
        }
        DGifCloseFile(gif, &error);
    }
}

// A picture of far more than 256 colours with the key colour between them, as
// text over a backdrop: dithering would carry its neighbours' error into the
// key's pixels, yet each of them must show through.
// Art text over the key colour: a red-to-blue gradient with a blurred shadow.
// Dithering carries the error of the anti-aliased edges into neighbouring
// pixels of the key colour, yet each of them must show through.
TEST(GifEncoder, EveryPixelOfTheKeyColourIsTransparent)
{
    QTemporaryDir dir;
    const TColor keyColour = RGB(239, 239, 239);
    TBitmap picture;
    // Set before SetSize, since nothing else here paints the background that the test counts as
    // key colour.
    picture.Canvas().Brush().Color = keyColour;
    picture.SetSize(900, 260);
    picture.Canvas().Brush().Style = bsClear;
    TFont& font = picture.Canvas().Font();
    font.SetName(u"Liberation Sans");
    font.SetHeight(-160);
    font.SetColor(clBlack);
    TArtFontEx engine(&picture.Canvas());
    TArtEffect& effect = engine.Effect();
    effect.Gradual().SetEnabled(true);
    effect.Gradual().SetStartColor(RGB(255, 0, 0));
    effect.Gradual().SetEndColor(RGB(0, 0, 255));
    effect.Shadow().SetEnabled(true);
    effect.Shadow().SetColor(RGB(90, 90, 90));
    engine.TextOut(60, 40, u"Lettrivex");
    const QString path = dir.filePath("keyed.gif");
    WriteGif(picture, path, true);

    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &control), GIF_OK);
    // Points into memory owned by gif, so the file may be closed only after the loop has finished
    // with it.
    const GifByteType* indices = gif->SavedImages[0].RasterBits;
    int keyPixels = 0, opaqueKeyPixels = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t* p = picture.ScanLine(y) + 3 * x;
            // The key pixels are found in the source picture, not in the file, so the check
            // doesn't depend on what the encoder chose. Scan lines are blue first, hence p[2] for
            // red.
            if (RGB(p[2], p[1], p[0]) != keyColour)
                continue;
            ++keyPixels;
            opaqueKeyPixels += indices[y * picture.Width() + x] != control.TransparentColor;
        }
    DGifCloseFile(gif, &error);
    // Makes sure that the zero expected below comes from many pixels checked: the picture has 900
    // * 260 = 234000.
    EXPECT_GT(keyPixels, 100000);
    EXPECT_EQ(opaqueKeyPixels, 0);
}

TEST(GifEncoder, SingleColourPictureGetsAValidColourTable)
{
    QTemporaryDir dir;
    TBitmap plain;
    plain.Canvas().Brush().Color = RGB(200, 100, 50);
    plain.SetSize(3, 3);
    const QString path = dir.filePath("plain.gif");
    // A GIF colour table has a power of two entries and at least two, so a picture with a single
    // colour still needs a table larger than its colour count.
    WriteGif(plain, path, true);
    const QImage decoded = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), QSize(3, 3));
    EXPECT_EQ(qAlpha(decoded.pixel(1, 1)), 0); // every pixel shares the bottom-left index
}

TEST(BmpEncoder, HeadersAndPaddedBottomUpRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bmp");
    WriteBmp(*MakeBitmap(5, 3), path);
    const QByteArray file = ReadAll(path);

    const std::uint32_t rowBytes = 16; // 5 x 3 = 15 bytes, padded to 16
    // 14 bytes of file header and 40 of info header make 54; three rows of 16 bring the file to
    // 102 bytes.
    ASSERT_EQ(file.size(), 54 + 3 * rowBytes);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(Le32(file, 2), std::uint32_t(file.size()));
    EXPECT_EQ(Le32(file, 6), 0u);   // reserved
    EXPECT_EQ(Le32(file, 10), 54u); // pixel offset
    EXPECT_EQ(Le32(file, 14), 40u); // BITMAPINFOHEADER
    EXPECT_EQ(Le32(file, 18), 5u);
    EXPECT_EQ(Le32(file, 22), 3u); // positive: bottom-up
    EXPECT_EQ(Le16(file, 26), 1u);
    EXPECT_EQ(Le16(file, 28), 24u);
    EXPECT_EQ(Le32(file, 30), 0u); // BI_RGB
    EXPECT_EQ(Le32(file, 34), 3 * rowBytes);
    EXPECT_EQ(Le32(file, 38), 2835u);
    EXPECT_EQ(Le32(file, 42), 2835u);

    // The first stored row is the bitmap's bottom row, blue first, then a zero pad byte.
    for (int stored = 0; stored < 3; ++stored) {
        // The stored rows begin at bytes 54, 70 and 86 and hold the bitmap's rows 2, 1 and 0.
        const qsizetype row = 54 + stored * rowBytes;
        const int y = 2 - stored;
        for (int x = 0; x < 5; ++x) {
            const QRgb c = SourcePixel(x, y);
            EXPECT_EQ(uchar(file[row + 3 * x + 0]), qBlue(c));
            EXPECT_EQ(uchar(file[row + 3 * x + 1]), qGreen(c));
            EXPECT_EQ(uchar(file[row + 3 * x + 2]), qRed(c));
        }
        EXPECT_EQ(file[row + 15], 0) << "padding of stored row " << stored;
    }
}

// The render service answers with the bytes in memory that a file would hold:
// every encoding through the same export, once to a file and once to memory.
// A picture the encoder refuses leaves the buffer as it was.
TEST(ImageEncoders, InMemoryTargetHoldsExactlyTheFileBytes)
{
    QTemporaryDir dir;
    const auto noise = MakeNoise(301, 97); // several compressed chunks, odd rows
    // Gets its own alpha for the one case that keeps it. The loop below replaces the top byte of
    // each pixel and leaves the colour alone.
    QImage withAlpha = noise->Image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < withAlpha.height(); ++y)
        for (int x = 0; x < withAlpha.width(); ++x)
            withAlpha.setPixel(x, y, (withAlpha.pixel(x, y) & 0xFFFFFF) | (std::uint32_t((x * 7 + y) % 256) << 24));
    const struct {
        const char* name;
        TImageEncoding encoding;
    } cases[] = {
        {"PNG", {ExportFormat::Png, false, clBtnFace}},
        {"colour-keyed PNG", {ExportFormat::Png, true, RGB(1, 2, 3)}},
        {"JPEG", {ExportFormat::Jpeg, false, clBtnFace}},
        {"GIF", {ExportFormat::Gif, false, clBtnFace}},
        {"colour-keyed GIF", {ExportFormat::Gif, true, clBtnFace}},
        {"BMP", {ExportFormat::Bmp, false, clBtnFace}},
        {"PNG with alpha", {ExportFormat::PngAlpha, false, clBtnFace}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage& picture = c.encoding.Format == ExportFormat::PngAlpha ? withAlpha : noise->Image();
        // The name has no extension, so the format must come from the encoding. The same path
        // serves each case, and each export replaces the file before it.
        const QString path = dir.filePath(QStringLiteral("file"));
        ExportImage(picture, c.encoding, path);
        // Filled beforehand to show that the export replaces the content of the buffer and doesn't
        // append to it.
        QByteArray bytes = "left from before";
        ExportImage(picture, c.encoding, TImageTarget::InMemory(bytes, QStringLiteral("the image")));
        EXPECT_EQ(bytes, ReadExisting(path));

        QByteArray kept = "kept";
        const QImage empty(0, 0, picture.format());
        try {
            ExportImage(empty, c.encoding, TImageTarget::InMemory(kept, QStringLiteral("the image")));
            ADD_FAILURE() << "an empty picture was encoded";
        } catch (const EPlatformError& error) {
            // A target in memory has no path, so the error must carry the name it was given
            // instead.
            EXPECT_THAT(error.what(), HasSubstr("the image"));
        }
        EXPECT_EQ(kept, QByteArray("kept"));
    }
}

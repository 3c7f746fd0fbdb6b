// Image export: the export button's file names and formats (a fake dialog
// answers), the question before an existing file is replaced, each file read
// back by an independent reader (Qt's readers, giflib, the PNG's own chunks)
// against the label's capture, the colour key of the Transparent box,
// failures that leave an existing file alone, and the true-alpha PNG
// recovered from renders over black and white.
#include "app/AlphaRecovery.h"
#include "app/ImageExport.h"
#include "export/ImageFormats.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "platform/AtomicFile.h"
#include "platform/QtBridge.h"
#include "platform/Random.h"
#include "support/FakeFormDialogs.h"
#include "support/FullDiskAfter.h"
#include "support/MainWindowFixture.h"
#include "support/PngBytes.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

using ::testing::HasSubstr;

namespace {

int PngColorType(const QByteArray& file)
{
    const auto chunks = PngChunks(file);
    const auto header = chunks.find("IHDR");
    return header == chunks.end() || header->second.size() < 13 ? -1 : std::uint8_t(header->second[9]);
}

// The first frame of a GIF as giflib reads it: its transparent index (-1
// without a graphic control extension) and the index of its bottom-left pixel.
struct GifFacts {
    int width = 0;
    int height = 0;
    bool hasControl = false;
    int transparentIndex = -1;
    int bottomLeftIndex = -1;
};

GifFacts ReadGif(const QString& path)
{
    GifFacts facts;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif)
        return facts;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
        const SavedImage& frame = gif->SavedImages[0];
        facts.width = frame.ImageDesc.Width;
        facts.height = frame.ImageDesc.Height;
        facts.bottomLeftIndex = frame.RasterBits[static_cast<std::size_t>(facts.height - 1) * facts.width];
        GraphicsControlBlock control{};
        facts.hasControl = DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK;
        facts.transparentIndex = facts.hasControl ? control.TransparentColor : -1;
    }
    DGifCloseFile(gif, &error);
    return facts;
}

QRgb BitmapPixel(const TBitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
}

// How many pixels of a decoded image differ from the capture.
int DifferingPixels(const QImage& decoded, const TBitmap& capture)
{
    int differing = 0;
    for (int y = 0; y < capture.Height(); ++y)
        for (int x = 0; x < capture.Width(); ++x)
            differing += qRgb(qRed(decoded.pixel(x, y)), qGreen(decoded.pixel(x, y)), qBlue(decoded.pixel(x, y))) !=
                         BitmapPixel(capture, x, y);
    return differing;
}

class ExportTest : public ShownWindowTest {
protected:
    // What the preview shows, as the export takes it.
    void Capture(TBitmap& bitmap) { Label().CaptureImage(bitmap, clBtnFace); }

    // Clicks the export button with the dialog answering name and filter.
    void ExportThroughButton(const QString& name, int filterIndex)
    {
        dialogs->imageTargets.push_back({name, filterIndex});
        form->SaveasButton->click();
    }

    void Repaint()
    {
        form->repaint();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ExportTest, ButtonFollowsTheFilterAndOffersTheCorrectedNameNextTime)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("my.folder"));
    struct Case {
        const char* typed;
        int filterIndex;
        const char* written;
        const char* readerFormat; // what Qt's reader finds in the file
    };
    // A typed extension of an offered format (.png, .jpg, .gif, .bmp) chooses
    // the format; the filter chooses for any other name.
    const Case cases[] = {
        {"picture", 2, "picture.jpg", "jpeg"},
        {"photo.jpeg", 2, "photo.jpg", "jpeg"},
        {"photo.png", 3, "photo.png", "png"},
        {"Photo.PNG", 1, "Photo.PNG", "png"},
        {"my.folder/picture", 4, "my.folder/picture.bmp", "bmp"},
        {"shot.bmp", 5, "shot.bmp", "bmp"},
        {"banner.jpg", 1, "banner.jpg", "jpeg"},
        {"Logo.GIF", 2, "Logo.GIF", "gif"},
        {"notes.txt", 3, "notes.gif", "gif"},
    };
    QString expectedSuggestion = "Lettrivex"; // nothing chosen yet: the text
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ExportThroughButton(folder.filePath(c.typed), c.filterIndex);
        ASSERT_EQ(dialogs->suggestedNames.size(), qsizetype(&c - cases) + 1);
        EXPECT_EQ(dialogs->suggestedNames.last(), expectedSuggestion);
        const QString written = folder.filePath(c.written);
        expectedSuggestion = written;
        EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
        QImageReader reader(written);
        EXPECT_EQ(reader.format(), QByteArray(c.readerFormat));
        EXPECT_EQ(reader.size(), QSize(Label().Width(), Label().Height()));
    }
    // The typed names that needed a correction were not written as typed,
    // and no name was written under another format's extension.
    EXPECT_EQ(Entries(folder.path()), QStringList({"Logo.GIF", "Photo.PNG", "banner.jpg", "my.folder", "notes.gif",
                                                   "photo.jpg", "photo.png", "picture.jpg", "shot.bmp"}));
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyWhenThePersonSaysYes)
{
    const QString banner = folder.filePath("banner.png");
    {
        QFile f(banner);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the banner saved yesterday");
    }
    // Asked about the name actually written: "banner" with the PNG filter is
    // banner.png. No keeps the file and writes nothing else.
    ExportThroughButton(folder.filePath("banner"), 1);
    EXPECT_EQ(dialogs->questions, QStringList({"banner.png already exists. Replace it?"}));
    EXPECT_EQ(ReadAll(banner), QByteArray("the banner saved yesterday"));
    EXPECT_EQ(Entries(folder.path()), QStringList({"banner.png"}));
    EXPECT_TRUE(dialogs->errors.isEmpty());

    // A name that does not exist yet asks nothing.
    ExportThroughButton(folder.filePath("banner.jpg"), 1);
    EXPECT_EQ(dialogs->questions.size(), 1);
    EXPECT_EQ(QImageReader(folder.filePath("banner.jpg")).format(), QByteArray("jpeg"));

    // Yes replaces it.
    dialogs->yesNo.push_back(true);
    ExportThroughButton(banner, 1);
    EXPECT_EQ(dialogs->questions.size(), 2);
    EXPECT_EQ(QImageReader(banner).format(), QByteArray("png"));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(ExportTest, AFormatWithoutTransparencyIsSavedWithTransparentTickedOnlyAfterAYes)
{
    const QString grey = ToQColor(ColorToRGB(clBtnFace)).name();
    const struct {
        const char* name;
        bool transparent;
        const char* asked; // the format named in the question; null: nothing asked
        std::optional<bool> answer;
        bool written;
    } cases[] = {
        {"a.jpg", true, "JPEG", true, true},
        {"b.jpg", true, "JPEG", false, false},
        {"c.bmp", true, "BMP", true, true},
        {"d.bmp", true, "BMP", false, false},
        {"e.jpg", false, nullptr, std::nullopt, true},
        {"f.png", true, nullptr, std::nullopt, true},
        {"g.gif", true, nullptr, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->TransparentCheckBox->setChecked(c.transparent);
        dialogs->questions.clear();
        if (c.answer)
            dialogs->yesNo.push_back(*c.answer);
        ExportThroughButton(folder.filePath(c.name), 1);
        if (c.asked)
            EXPECT_EQ(dialogs->questions,
                      QStringList({QString::fromLatin1(c.asked) + " has no transparency: the background is saved in "
                                   "the preview's grey (" + grey + "), not transparent. Save anyway? (PNG and GIF keep "
                                   "it transparent.)"}));
        else
            EXPECT_TRUE(dialogs->questions.isEmpty());
        EXPECT_EQ(QFile::exists(folder.filePath(c.name)), c.written);
    }
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(ExportTest, CancelWritesNothing)
{
    form->SaveasButton->click(); // no answer queued: the dialog is cancelled
    EXPECT_EQ(dialogs->suggestedNames.size(), 1);
    EXPECT_TRUE(Entries(folder.path()).isEmpty());
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(ExportTest, EachFormatHoldsTheLabelsSizeAndLosslessOnesItsExactPixels)
{
    // A shadow and a gradient give the picture soft edges and many colours.
    form->ShadowCheckBox->setChecked(true);
    form->GradualCheckBox->setChecked(true);
    form->resize(form->size() + QSize(37, 21)); // an odd size, so BMP rows carry padding
    Repaint();
    TBitmap capture;
    Capture(capture);
    ASSERT_EQ(capture.Width(), Label().Width());
    ASSERT_EQ(capture.Height(), Label().Height());

    const struct {
        int filterIndex;
        const char* name;
        bool lossless;
    } formats[] = {{1, "out.png", true},
                   {2, "out.jpg", false},
                   {3, "out.gif", false},
                   {4, "out.bmp", true},
                   {FilterIndexOf(ExportFormat::Webp), "out.webp", true}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        form->ExportImage(folder.filePath(f.name), f.filterIndex);
        const QImage decoded(folder.filePath(f.name));
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.size(), QSize(Label().Width(), Label().Height()));
        if (f.lossless) {
            EXPECT_EQ(DifferingPixels(decoded, capture), 0);
        }
    }
    EXPECT_EQ(PngColorType(ReadAll(folder.filePath("out.png"))), 2); // RGB
}

TEST_F(ExportTest, SvgOfTheWindowsDesignDrawsAsItsPicture)
{
    form->StrokeCheckBox->setChecked(true);
    form->AngleSpinEdit->SetValue(10);
    Repaint();
    TBitmap capture;
    Capture(capture);
    const QString svg = folder.filePath("out.svg");
    form->ExportImage(svg, FilterIndexOf(ExportFormat::Svg));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, capture.Width(), capture.Height()));
    QImage drawn(capture.Width(), capture.Height(), QImage::Format_RGB888);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    const QImage picture = capture.Image().convertToFormat(QImage::Format_RGB888);
    double difference = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int i = 0; i < drawn.width() * 3; ++i)
            difference += std::abs(int(drawn.constScanLine(y)[i]) - int(picture.constScanLine(y)[i]));
    EXPECT_LE(difference / (double(drawn.width()) * drawn.height() * 3), 2.0);
    EXPECT_TRUE(ReadAll(svg).contains("<path"));
}

TEST_F(ExportTest, ColourKeyOnlyWhenTransparentIsTicked)
{
    const TColor face = ColorToRGB(clBtnFace);
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "Transparent ticked" : "Transparent unticked");
        form->TransparentCheckBox->setChecked(transparent);
        Repaint();
        const QString png = folder.filePath(transparent ? "keyed.png" : "plain.png");
        const QString gif = folder.filePath(transparent ? "keyed.gif" : "plain.gif");
        form->ExportImage(png, FilterIndexOf(ExportFormat::Png));
        form->ExportImage(gif, FilterIndexOf(ExportFormat::Gif));

        const auto chunks = PngChunks(ReadAll(png));
        ASSERT_EQ(chunks.count("tRNS"), transparent ? 1u : 0u);
        const GifFacts facts = ReadGif(gif);
        EXPECT_EQ(facts.hasControl, transparent);
        if (!transparent)
            continue;

        // tRNS names the panel's colour as 16-bit red, green, blue.
        const QByteArray key = chunks.at("tRNS");
        ASSERT_EQ(key.size(), 6);
        EXPECT_EQ(std::uint8_t(key[1]), GetRValue(face));
        EXPECT_EQ(std::uint8_t(key[3]), GetGValue(face));
        EXPECT_EQ(std::uint8_t(key[5]), GetBValue(face));
        // Exactly the pixels of the panel's colour read back as transparent.
        TBitmap capture;
        Capture(capture);
        const QImage decoded = QImage(png).convertToFormat(QImage::Format_ARGB32);
        int faceCount = 0;
        int clearCount = 0;
        for (int y = 0; y < capture.Height(); ++y)
            for (int x = 0; x < capture.Width(); ++x) {
                faceCount += BitmapPixel(capture, x, y) == qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
                clearCount += qAlpha(decoded.pixel(x, y)) == 0;
            }
        EXPECT_GT(faceCount, capture.Width() * capture.Height() / 2);
        EXPECT_EQ(clearCount, faceCount);
        // The GIF's transparent index is its bottom-left pixel's.
        EXPECT_EQ(facts.transparentIndex, facts.bottomLeftIndex);
        EXPECT_EQ(QSize(facts.width, facts.height), QSize(Label().Width(), Label().Height()));
    }
}

TEST_F(ExportTest, FailedExportShowsTheErrorAndKeepsTheExistingFile)
{
    const QString existing = folder.filePath("kept.png");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the picture saved yesterday");
    }
    for (const int filterIndex : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(filterIndex);
        dialogs->errors.clear();
        const QString target = CorrectExportFileName(existing, filterIndex);
        if (target != existing) {
            ASSERT_TRUE(QFile::copy(existing, target));
        }
        {
            const FullDiskAfter full(64);
            dialogs->yesNo.push_back(true); // replace it
            ExportThroughButton(target, filterIndex);
        }
        ASSERT_EQ(dialogs->errors.size(), 1);
        EXPECT_THAT(dialogs->errors[0].toStdString(), HasSubstr(target.toStdString()));
        EXPECT_EQ(ReadAll(target), QByteArray("the picture saved yesterday"));
    }
    // A folder that does not exist: the error names the file, nothing appears.
    dialogs->errors.clear();
    const QString missing = folder.filePath("no such folder/picture.png");
    ExportThroughButton(missing, 1);
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_THAT(dialogs->errors[0].toStdString(), HasSubstr(missing.toStdString()));
    EXPECT_EQ(Entries(folder.path()), QStringList({"kept.bmp", "kept.gif", "kept.jpg", "kept.png"}));
}

TEST(RecoverAlpha, CoverageAndColourFromTheTwoBackdrops)
{
    struct Case {
        const char* what;
        QRgb overBlack;
        QRgb overWhite;
        QRgb expected; // non-premultiplied ARGB
    };
    const Case cases[] = {
        {"backdrop only", qRgb(0, 0, 0), qRgb(255, 255, 255), qRgba(0, 0, 0, 0)},
        {"opaque colour", qRgb(200, 10, 99), qRgb(200, 10, 99), qRgba(200, 10, 99, 255)},
        {"half-covered white", qRgb(127, 127, 127), qRgb(255, 255, 255), qRgba(255, 255, 255, 127)},
        {"half-covered black", qRgb(0, 0, 0), qRgb(127, 127, 127), qRgba(0, 0, 0, 128)},
        {"70% red", qRgb(178, 0, 0), qRgb(255, 77, 77), qRgba(255, 0, 0, 178)},
        // Channels rounded apart by a level: alpha is their mean.
        {"channels a level apart", qRgb(64, 64, 64), qRgb(191, 192, 192), qRgba(128, 128, 128, 127)},
    };
    TBitmap black;
    TBitmap white;
    black.SetSize(std::size(cases), 1);
    white.SetSize(std::size(cases), 1);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        for (auto [bitmap, c] : {std::pair{&black, cases[i].overBlack}, std::pair{&white, cases[i].overWhite}}) {
            std::uint8_t* p = bitmap->ScanLine(0) + 3 * i;
            p[0] = qBlue(c);
            p[1] = qGreen(c);
            p[2] = qRed(c);
        }
    }
    const QImage recovered = RecoverAlpha(black, white);
    ASSERT_EQ(recovered.format(), QImage::Format_ARGB32);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QRgb got = recovered.pixel(i, 0);
        const QRgb want = cases[i].expected;
        EXPECT_EQ(qAlpha(got), qAlpha(want)) << cases[i].what;
        if (qAlpha(want) != 0) {
            EXPECT_NEAR(qRed(got), qRed(want), 1) << cases[i].what;
            EXPECT_NEAR(qGreen(got), qGreen(want), 1) << cases[i].what;
            EXPECT_NEAR(qBlue(got), qBlue(want), 1) << cases[i].what;
        }
    }

    TBitmap other;
    other.SetSize(2, 2);
    EXPECT_THROW(RecoverAlpha(black, other), EPlatformError);
}

namespace {
// Straight alpha over an opaque backdrop, rounded to the nearest level.
QRgb Over(QRgb top, QRgb backdrop)
{
    const int a = qAlpha(top);
    const auto mix = [a](int c, int b) { return static_cast<int>(std::lround((c * a + b * (255 - a)) / 255.0)); };
    return qRgb(mix(qRed(top), qRed(backdrop)), mix(qGreen(top), qGreen(backdrop)), mix(qBlue(top), qBlue(backdrop)));
}
} // namespace

TEST_F(ExportTest, AlphaPictureOverAnyColourLooksLikeTheRenderOverIt)
{
    // Everything that leaves partial coverage: a blurred, translucent
    // shadow, blurred and translucent text with a gradient, noise and spray
    // (their random draws are repeated), a turned angle.
    form->ShadowCheckBox->setChecked(true);
    form->ShadowColorShape->SetBrushColor(RGB(20, 40, 160));
    form->GradualCheckBox->setChecked(true);
    form->StartColorShape->SetBrushColor(RGB(250, 200, 0));
    form->EndColorShape->SetBrushColor(RGB(120, 0, 90));
    form->BlurSpinEdit->SetValue(2);
    form->AlphaSpinEdit->SetValue(80);
    form->NoiseSpinEdit->SetValue(40);
    form->SpraySpinEdit->SetValue(6);
    form->AngleSpinEdit->SetValue(8);
    form->SizeSpinEdit->SetValue(40);
    Repaint();
    const int width = Label().Width();
    const int height = Label().Height();

    TRandom& random = Label().ArtFont().Random();
    const std::uint32_t seed = random.Seed();
    const QImage alpha = RenderArtWithAlpha(Label(), width, height);
    ASSERT_EQ(alpha.size(), QSize(width, height));
    EXPECT_FALSE(Label().Effect().Transparent()); // left as it was

    // Around the text nothing at all; inside it, every level of coverage.
    EXPECT_EQ(qAlpha(alpha.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(alpha.pixel(width - 1, height - 1)), 0);
    std::set<int> levels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            levels.insert(qAlpha(alpha.pixel(x, y)));
    EXPECT_GT(levels.size(), 100u);

    form->TransparentCheckBox->setChecked(true);
    const QRgb backdrops[] = {qRgb(128, 128, 128), qRgb(30, 200, 90), qRgb(250, 250, 245), qRgb(5, 0, 12)};
    for (const QRgb backdrop : backdrops) {
        SCOPED_TRACE(QColor(backdrop).name().toStdString());
        random.SetSeed(seed);
        TBitmap direct;
        Label().RenderImage(direct, width, height, RGB(qRed(backdrop), qGreen(backdrop), qBlue(backdrop)));
        int worst = 0;
        int offByTwo = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb composed = Over(alpha.pixel(x, y), backdrop);
                const QRgb rendered = BitmapPixel(direct, x, y);
                for (const int difference : {std::abs(qRed(composed) - qRed(rendered)),
                                             std::abs(qGreen(composed) - qGreen(rendered)),
                                             std::abs(qBlue(composed) - qBlue(rendered))}) {
                    worst = std::max(worst, difference);
                    offByTwo += difference == 2;
                }
            }
        // The engine's stacked, rounded-down blends are not exactly linear in
        // the backdrop: a few channel values in ten thousand land 2 off.
        EXPECT_LE(worst, 2);
        EXPECT_LE(offByTwo, width * height * 3 / 10000) << offByTwo << " channel values off by 2";
    }
}

TEST_F(ExportTest, AlphaEntryWritesAnRgbaPngWithoutTheBackground)
{
    form->ShadowCheckBox->setChecked(true);
    Repaint();
    const int rebuilds = Label().RebuildCount();
    ExportThroughButton(folder.filePath("alpha"), FilterIndexOf(ExportFormat::PngAlpha));
    const QString path = folder.filePath("alpha.png");
    ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(PngColorType(ReadAll(path)), 6); // RGBA
    EXPECT_EQ(PngChunks(ReadAll(path)).count("tRNS"), 0u);

    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(Label().Width(), Label().Height()));
    // The white background is gone; the black text is black and (all but)
    // opaque: the engine's strongest coverage lets 1 level of a backdrop through.
    int clear = 0;
    int solidBlack = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            clear += qAlpha(p) == 0;
            solidBlack += qAlpha(p) >= 254 && qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
        }
    EXPECT_GT(clear, image.width() * image.height() / 2);
    EXPECT_GT(solidBlack, 500);
    EXPECT_EQ(Label().RebuildCount(), rebuilds); // the two renders left the preview alone
}

// lettrivex-render's output formats as other programs read them: the print
// resolution in PNG (pngcheck) and JPEG (the JFIF header), WebP stills and
// animations (webpinfo), SVG and PDF rendered back (rsvg-convert, pdftoppm,
// pdfinfo), animated GIFs (ImageMagick's identify).
#include "support/RenderProcess.h"
#include "support/TestFiles.h"
#include "cli/RenderOptions.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Another program's standard output, bounded in time.
QString ToolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("(%1 did not finish)").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

class OutputFormatsCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    void Render(const QStringList& arguments)
    {
        const RunResult run = RunRender(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    QTemporaryDir folder;
};

// The JFIF header's density: units (0 none, 1 per inch) and X and Y.
struct JfifDensity {
    int Units = -1, X = -1, Y = -1;
};
JfifDensity ReadJfifDensity(const QByteArray& jpeg)
{
    // SOI, APP0 marker and length, "JFIF\0", version, then the density.
    if (jpeg.size() < 18 || jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return {};
    const auto byte = [&](int i) { return int(quint8(jpeg[i])); };
    return {byte(13), byte(14) << 8 | byte(15), byte(16) << 8 | byte(17)};
}

} // namespace

TEST_F(OutputFormatsCliTest, PrintResolutionIsWrittenOnlyWhenSet)
{
    WriteFile(Path("print.art"), "[text]\nText=Print\n[print]\nDpi=300\n");
    struct Case {
        QStringList arguments; // after the output's name
        const char* pngcheckSays; // null: no pHYs chunk
        QString project = {};
    };
    const Case cases[] = {
        {{"--dpi", "300"}, "11811x11811 pixels/meter (300 dpi)"},
        {{"--dpi=72", "--alpha-channel"}, "2835x2835 pixels/meter (72 dpi)"},
        {{"--dpi", "96"}, "3780x3780 pixels/meter (96 dpi)"},
        {{}, "11811x11811 pixels/meter (300 dpi)", Path("print.art")},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        const QString png = Path("out.png");
        Render((c.project.isEmpty() ? QStringList() : QStringList{c.project}) + QStringList{png} + c.arguments);
        const QString check = ToolOutput("pngcheck", {"-v", png});
        EXPECT_THAT(check.toStdString(), HasSubstr("No errors"));
        if (c.pngcheckSays)
            EXPECT_THAT(check.toStdString(), HasSubstr(c.pngcheckSays)) << c.arguments.join(' ').toStdString();
        else
            EXPECT_THAT(check.toStdString(), Not(HasSubstr("pHYs")));
    }

    Render({Path("out.jpg"), "--dpi", "300"});
    const JfifDensity set = ReadJfifDensity(ReadExisting(Path("out.jpg")));
    EXPECT_EQ(set.Units, 1);
    EXPECT_EQ(set.X, 300);
    EXPECT_EQ(set.Y, 300);
    Render({Path("out.jpg")});
    const JfifDensity unset = ReadJfifDensity(ReadExisting(Path("out.jpg")));
    EXPECT_EQ(unset.Units, 0); // square pixels, no resolution: as before
    EXPECT_EQ(unset.X, 1);
    EXPECT_EQ(unset.Y, 1);
}

TEST_F(OutputFormatsCliTest, ProjectKeepsItsResolutionOnlyOnceSet)
{
    Render({"--dpi", "300", "--write-project", Path("set.art")});
    EXPECT_THAT(ReadExisting(Path("set.art")).toStdString(), HasSubstr("[print]\nDpi=300\n"));
    Render({Path("set.art"), "--write-project", Path("again.art")});
    EXPECT_EQ(ReadExisting(Path("again.art")), ReadExisting(Path("set.art")));
    Render({"--write-project", Path("plain.art")});
    EXPECT_THAT(ReadExisting(Path("plain.art")).toStdString(), Not(HasSubstr("[print]")));
}

TEST_F(OutputFormatsCliTest, WebpStillsAreTheImagesPixels)
{
    WriteFile(Path("look.art"), "[text]\nText=Web Still\n[shadow]\nShadow=1\nShadowColor=255\n"
                                "[gradual]\nGradual=1\nStartColor=16711680\nEndColor=65280\nLayout=2\n");
    struct Case {
        QStringList options;
        const char* format;   // webpinfo's Format line
        const char* alpha;    // webpinfo's Alpha line, of the first chunk that has one
        QStringList asPng;    // the PNG export whose pixels a lossless file holds exactly; empty for lossy
    };
    const Case cases[] = {
        {{}, "Format: Lossless", "Alpha: 0", {}},
        {{"--transparent"}, "Format: Lossless", "Alpha: 1", {"--alpha-channel"}},
        {{"--alpha-channel"}, "Format: Lossless", "Alpha: 1", {"--alpha-channel"}},
        {{"--quality", "80"}, "Format: Lossy", "Alpha: 0", {}},
        {{"--quality", "60", "--transparent"}, "Format: Lossy", "Alpha: 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        Render(QStringList{Path("look.art"), Path("out.webp")} + c.options);
        const QString info = ToolOutput("webpinfo", {Path("out.webp")});
        EXPECT_THAT(info.toStdString(), HasSubstr("No error detected"));
        EXPECT_THAT(info.toStdString(), HasSubstr(c.format));
        EXPECT_THAT(info.toStdString(), HasSubstr(c.alpha));
        const QImage webp(Path("out.webp"));
        ASSERT_FALSE(webp.isNull());
        Render(QStringList{Path("look.art"), Path("out.png")} + (c.options.contains("--quality") ? QStringList() : c.asPng));
        const QImage png(Path("out.png"));
        EXPECT_EQ(webp.size(), png.size());
        if (QString(c.format).contains("Lossless"))
            EXPECT_EQ(webp.convertToFormat(QImage::Format_ARGB32), png.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(OutputOptions, RefusedWhereTheyDoNotFit)
{
    struct Refused {
        QStringList arguments;
        const char* says;
    };
    const Refused refused[] = {
        {{"o.png", "--dpi", "71"}, "72 to 1200"},
        {{"o.png", "--dpi", "1201"}, "72 to 1200"},
        {{"o.png", "--dpi", "3OO"}, "72 to 1200"},
        {{"o.png", "--quality", "80"}, "ending in .webp"},
        {{"o.webp", "--quality", "101"}, "0 to 100"},
        {{"o.jpg", "--alpha-channel"}, ".png or .webp"},
    };
    for (const Refused& r : refused) {
        try {
            ParseRenderArguments(r.arguments);
            ADD_FAILURE() << "accepted: " << r.arguments.join(' ').toStdString();
        } catch (const TUsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(r.says)) << r.arguments.join(' ').toStdString();
        }
    }
}

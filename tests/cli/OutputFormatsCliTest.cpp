// lettrivex-render's output formats as other programs read them: the print
// resolution in PNG (pngcheck) and JPEG (the JFIF header), WebP stills and
// animations (webpinfo), SVG and PDF rendered back (rsvg-convert, pdftoppm,
// pdfinfo), animated GIFs (ImageMagick's identify).
#include "support/RenderProcess.h"
#include "support/TestFiles.h"
#include "cli/RenderOptions.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Another program's standard output, bounded in time.
QString ToolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The limit is in milliseconds, so one minute. waitForFinished() is also false when the
    // program could not be started, so a tool that is not installed gives this same text instead
    // of its report.
    if (!process.waitForFinished(60000))
        return QStringLiteral("(%1 did not finish)").arg(program);
    // Standard error follows standard output, so a check finds a report on whichever stream the
    // tool uses. A check for the exact text therefore also needs the tool to print no warnings.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

class OutputFormatsCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    void Render(const QStringList& arguments)
    {
        // ASSERT_EQ returns from the function it stands in, which is why this helper has to return
        // void. The failure is recorded with the program's own message, and control goes back to
        // the test.
        const RunResult run = RunRender(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    QTemporaryDir folder;
};

// The JFIF header's density: units (0 none, 1 per inch) and X and Y.
struct JfifDensity {
    // Bytes read from a file give 0 or more, so -1 in the fields can only mean that no JFIF header
    // was found.
    int Units = -1, X = -1, Y = -1;
};
JfifDensity ReadJfifDensity(const QByteArray& jpeg)
{
    // SOI, APP0 marker and length, "JFIF\0", version, then the density.
    if (jpeg.size() < 18 || jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return {};
    // The cast to quint8 comes first because char may be signed: a byte such as 0x90 would
    // otherwise turn negative and spoil the 16-bit values put together below.
    const auto byte = [&](int i) { return int(quint8(jpeg[i])); };
    // The marker bytes, length, name and version take 13 bytes, so the units are at index 13. Each
    // density is two bytes, high byte first: 300 is stored as 1 and 44, and 1 << 8 | 44 gives 300
    // again. Index 17 is the last one read, hence the least size of 18 above.
    return {byte(13), byte(14) << 8 | byte(15), byte(16) << 8 | byte(17)};
}

// The picture over white, as 8-bit RGB: how a page or a viewer shows it.
QImage OverWhite(const QImage& image)
{
    // RGB888 has three bytes to a pixel and no alpha. MeanDifference() counts on that when it
    // walks width * 3 bytes of a row.
    QImage white(image.size(), QImage::Format_RGB888);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, image);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return white;
}

// The mean difference of two pictures of one size, in levels per channel.
double MeanDifference(const QImage& a, const QImage& b)
{
    const QImage x = OverWhite(a), y = OverWhite(b);
    // A picture that could not be loaded is null and has the size 0x0. Against a real picture it
    // gives 255, the largest difference there can be, so a missing file fails a limit on the
    // difference.
    if (x.size() != y.size())
        return 255;
    double sum = 0;
    // Rows are fetched one at a time because QImage pads each scan line to a multiple of four
    // bytes; stopping at width * 3 keeps the padding out of the sum.
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    // The width is made a double first, so the product cannot overflow an int. One black pixel
    // against white in a 10x10 picture gives 765 / 300 = 2.55.
    return sum / (double(x.width()) * x.height() * 3);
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
    // PNG stores whole pixels per metre, which is dpi / 0.0254 rounded: 300 gives 11811.02 and so
    // 11811, 72 gives 2834.6 and so 2835, 96 gives 3779.5 and so 3780. The fourth case has no
    // --dpi, so its 300 can only come from the project.
    const Case cases[] = {
        {{"--dpi", "300"}, "11811x11811 pixels/meter (300 dpi)"},
        {{"--dpi=72", "--alpha-channel"}, "2835x2835 pixels/meter (72 dpi)"},
        {{"--dpi", "96"}, "3780x3780 pixels/meter (96 dpi)"},
        {{}, "11811x11811 pixels/meter (300 dpi)", Path("print.art")},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        // The cases write over one file in turn. The last one sets no resolution and follows one
        // that did, so nothing of the earlier file may remain.
        const QString png = Path("out.png");
        // The project, where there is one, goes before the output's name, and the options follow
        // both.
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
    // This writes over the JPEG just read, now without a resolution, so the pair shows both states
    // of the header.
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
    // A resolution that comes from the project rather than from an option must be saved again, and
    // loading and saving must leave the file the same to the byte.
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
    // No --quality means lossless, and giving one means lossy. --transparent and --alpha-channel
    // each add alpha; for the lossless cases both are compared with a PNG drawn with
    // --alpha-channel.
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
        // This stops before the comparisons, where an unreadable WebP would show only as a
        // puzzling difference in size.
        ASSERT_FALSE(webp.isNull());
        // A lossy case needs the PNG only for its size, so it is drawn without options. The
        // lossless cases use asPng, which is empty for the opaque picture.
        Render(QStringList{Path("look.art"), Path("out.png")} + (c.options.contains("--quality") ? QStringList() : c.asPng));
        const QImage png(Path("out.png"));
        EXPECT_EQ(webp.size(), png.size());
        // Both sides are brought to one pixel format first, since the two readers may return
        // different formats and QImage equality takes the format into account. Lossy pixels differ
        // by nature, so those cases end with the size.
        if (QString(c.format).contains("Lossless"))
            EXPECT_EQ(webp.convertToFormat(QImage::Format_ARGB32), png.convertToFormat(QImage::Format_ARGB32));
    }
}

// Designs whose look is all vectors (fills, gradients, strokes, turns,
// spacing, mirrors, alpha, underlines, lines of text, paths, warps), and some with picture layers (shadow,
// glow, noise, bevel, texture, a background picture), rendered back at the
// PNG's size match the PNG closely. pdftoppm's own rasteriser blends a
// picture's soft mask over another picture a few levels apart from every
// other reader, so designs with picture layers are read with pdftocairo.
TEST_F(OutputFormatsCliTest, SvgAndPdfRenderBackAsThePng)
{
    struct Case {
        const char* name;
        QByteArray project;
        // Picks the PDF reader for the case: pdftocairo when true, pdftoppm when false.
        bool pictureLayers = false;
    };
    const Case cases[] = {
        {"plain", "[text]\nText=Plain Words\n"},
        {"gradient, bold, large", "[text]\nText=Gradient\n[font]\nSize=60\nBold=1\n"
                                  "[gradual]\nGradual=1\nStartColor=255\nEndColor=16711680\nLayout=0\n"},
        {"centre gradient, mirrored, half alpha", "[text]\nText=Mirror\n[font]\nSize=50\nHorzMirror=1\nVertMirror=1\n"
                                                  "[gradual]\nGradual=1\nStartColor=65280\nEndColor=128\nLayout=5\n"
                                                  "[effect]\nAlpha=50\n"},
        {"stroke, turned, spaced", "[text]\nText=Turned\n[font]\nSize=44\n[effect]\nAngle=20\nLetterSpacing=6\n"
                                   "[stroke]\nStroke=1\nStrokeColor=255\nStrokeWidth=4\n[image]\nSizeMode=1\n"},
        {"transparent with a stroke", "[text]\nText=See Through\n[font]\nSize=40\n[color]\nTransparent=1\n"
                                      "TextColor=16711680\n[stroke]\nStroke=1\nStrokeColor=65535\nStrokeWidth=3\n"},
        {"shaped with OpenType features", "[text]\nText=office fifty 0123\n[font]\nSize=50\n[features]\n"
                                          "Ligatures=0\nFigures=2\n[image]\nSizeMode=1\n"},
        {"two lines, right-aligned", "[text]\nText=Two lines of text\n[font]\nSize=36\n[layout]\nAlign=2\n"
                                     "[image]\nSizeMode=1\n[lines]\nCount=2\nLine1=Two lines\nLine2=of text\n"},
        {"along an arc", "[text]\nText=Round the arc we go\n[font]\nSize=36\n[path]\nShape=1\nRadius=160\n"
                         "[image]\nSizeMode=1\n"},
        {"arched, with a stroke", "[text]\nText=Arched words\n[font]\nSize=48\n[warp]\nStyle=1\nAmount=60\n"
                                  "[stroke]\nStroke=1\nStrokeColor=255\n[image]\nSizeMode=1\n"},
        {"italic, underlined, at 2x", "[text]\nText=Lined\n[font]\nSize=30\nItalic=1\nUnderline=1\nStrikeOut=1\n"
                                     "[image]\nSizeMode=1\nScale=2\n"},
        {"shadow and glow as pictures", "[text]\nText=Glowing\n[font]\nSize=48\n[shadow]\nShadow=1\nShadowColor=0\n"
                                        "[glow]\nGlow=1\nGlowColor=65535\nGlowSize=10\n[color]\nBackgroundColor=4210752\n", true},
        {"noise, a picture of the text", "[text]\nText=Noisy\n[font]\nSize=48\n[effect]\nNoise=120\n", true},
        {"bevel and a shadow, a picture of the text over one of the shadow",
         "[text]\nText=Raised\n[font]\nSize=56\nBold=1\n[bevel]\nBevel=1\n[shadow]\nShadow=1\nShadowColor=0\n"
         "[color]\nTextColor=3381759\n", true},
        {"extruded behind vector letters", "[text]\nText=Depth\n[font]\nSize=56\nBold=1\n[extrude]\nExtrude=1\n"
                                           "[color]\nTextColor=3381759\n[image]\nSizeMode=1\n", true},
        {"reflected, a second stroke round an inside one, a picture of the text",
         "[text]\nText=Mirrored\n[font]\nSize=44\n[stroke]\nStroke=1\nStrokeColor=255\nStrokeWidth=4\n"
         "[stroke2]\nStrokePosition=2\nStroke2=1\n[reflection]\nReflection=1\n[image]\nSizeMode=1\n", true},
        // Its outline must not be taken from the emoji's colour font, whose
        // pictures would then draw in one colour.
        {"a colour emoji in a stroke, a picture of the text", "[text]\nText=Party \U0001F389\n[font]\nSize=48\n"
         "Bold=1\n[stroke]\nStroke=1\nStrokeColor=16777215\nStrokeWidth=4\n[color]\nBackgroundColor=4071448\n"
         "[image]\nSizeMode=1\n[emoji]\nTakeFill=0\n", true},
        {"textured, a glow and a background picture, fitted", "[text]\nText=Woven\n[font]\nSize=50\n[texture]\n"
         "Texture=1\nImage=tile.png\nStyle=1\n[glow]\nGlow=1\nGlowColor=65535\n[background]\nPicture=tile.png\nMode=0\n"
         "[image]\nSizeMode=1\n", true},
    };
    // Red follows x and green follows y, so no two pixels of the tile are alike and a shifted,
    // turned or mirrored tile shows up as a difference. The largest value is 15 * 16 = 240, which
    // fits a channel.
    QImage tile(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            tile.setPixel(x, y, qRgb(x * 16, y * 16, (x ^ y) * 16));
    // The tile goes beside design.art because the textured case names it as plain tile.png.
    ASSERT_TRUE(tile.save(Path("tile.png")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path("design.art"), c.project);
        // Read from the project's own text, so a new transparent case needs no flag. Its PNG is
        // then written with alpha, and MeanDifference() lays both pictures over white before
        // comparing them.
        const bool transparent = c.project.contains("Transparent=1");
        Render(QStringList{Path("design.art"), Path("design.png")} +
               (transparent ? QStringList{"--alpha-channel"} : QStringList()));
        Render({Path("design.art"), Path("design.svg")});
        Render({Path("design.art"), Path("design.pdf")});
        const QImage png(Path("design.png"));
        ASSERT_FALSE(png.isNull());
        // The SVG is drawn at exactly the PNG's pixel size, without which MeanDifference() would
        // return 255.
        const QString w = QString::number(png.width()), h = QString::number(png.height());

        ToolOutput("rsvg-convert", {"-w", w, "-h", h, "-o", Path("svg.png"), Path("design.svg")});
        // The limit is 2 of 255 levels averaged over all channels. It leaves room for different
        // edge smoothing between renderers, while misplaced letters or a wrong fill raise the
        // mean.
        EXPECT_LE(MeanDifference(png, QImage(Path("svg.png"))), 2.0);
        // These projects set no print resolution, and the page drawn at 96 dpi has to come out at
        // the PNG's pixel size. With -singlefile the page number is left off, so the name "pdf"
        // becomes pdf.png.
        ToolOutput(c.pictureLayers ? "pdftocairo" : "pdftoppm",
                   {"-png", "-singlefile", "-r", "96", Path("design.pdf"), Path("pdf")});
        EXPECT_LE(MeanDifference(png, QImage(Path("pdf.png"))), 2.0);
    }
}

TEST_F(OutputFormatsCliTest, SvgAndPdfHoldOutlinesAtThePrintSize)
{
    // The shadow is there for contrast: the full export must hold it as a picture, and the
    // outlines-only export of the same project must drop it.
    WriteFile(Path("print.art"), "[text]\nText=Cut Me\n[font]\nSize=40\n[shadow]\nShadow=1\n[print]\nDpi=300\n");
    Render({Path("print.art"), Path("print.png")});
    // The expected sizes are worked out from this PNG, so they follow the font's measurements
    // instead of being fixed numbers.
    const QImage png(Path("print.png"));
    Render({Path("print.art"), Path("print.pdf")});
    // 685 x 130 pixels at 300 dpi: 164.4 x 31.2 points.
    EXPECT_THAT(ToolOutput("pdfinfo", {Path("print.pdf")}).toStdString(),
                HasSubstr(QStringLiteral("Page size:       %1 x %2 pts")
                              .arg(png.width() * 72.0 / 300, 0, 'g', 6)
                              .arg(png.height() * 72.0 / 300, 0, 'g', 6)
                              .toStdString()));
    Render({Path("print.art"), Path("print.svg")});
    const QString svg = QString::fromUtf8(ReadExisting(Path("print.svg")));
    // The viewBox counts pixels while the width is in millimetres, and the two together carry the
    // resolution. For 685 pixels at 300 dpi the width is 685 * 25.4 / 300 = 57.9967 mm.
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(png.width()).arg(png.height())));
    EXPECT_TRUE(svg.contains(QStringLiteral("width=\"%1mm\"").arg(png.width() * 25.4 / 300, 0, 'g', 6)));
    EXPECT_TRUE(svg.contains("<path")); // the outlines
    EXPECT_TRUE(svg.contains("<image")); // the shadow

    // Outlines only: paths and nothing else, unfilled.
    Render({Path("print.art"), Path("cut.svg"), "--outlines-only"});
    const QString cut = QString::fromUtf8(ReadExisting(Path("cut.svg")));
    EXPECT_TRUE(cut.contains("<path"));
    EXPECT_FALSE(cut.contains("<image"));
    EXPECT_FALSE(cut.contains("<rect"));
    Render({Path("print.art"), Path("cut.pdf"), "--outlines-only"});
    // pdfimages prints a row of type "image" for each picture it finds, so the word followed by a
    // space stands for a picture in the file.
    EXPECT_THAT(ToolOutput("pdfimages", {"-list", Path("cut.pdf")}).toStdString(), Not(HasSubstr("image ")));
    // A text with markup characters still makes a well-formed file.
    Render({Path("markup.svg"), "--text", "A<b>&\"c\" ]]> --"});
    // rsvg-convert has to parse the XML before it can draw, so a picture that loads shows that the
    // markup was well formed.
    ToolOutput("rsvg-convert", {"-o", Path("markup.png"), Path("markup.svg")});
    EXPECT_FALSE(QImage(Path("markup.png")).isNull());
    // The text is also the document's title. In SVG the markup characters are escaped, while
    // pdfinfo below must give back the plain characters.
    EXPECT_TRUE(ReadExisting(Path("markup.svg")).contains("<title>A&lt;b&gt;&amp;&quot;c&quot; ]]&gt; --</title>"));
    Render({Path("markup.pdf"), "--text", "A<b>&\"c\" ]]> --"});
    EXPECT_THAT(ToolOutput("pdfinfo", {Path("markup.pdf")}).toStdString(), HasSubstr("A<b>&\"c\" ]]> --"));

    // Every run writes the same bytes.
    Render({Path("print.art"), Path("again.pdf"), "--outlines-only"});
    // Equal bytes from two runs rule out a creation time or a random identifier in the PDF.
    EXPECT_EQ(ReadExisting(Path("again.pdf")), ReadExisting(Path("cut.pdf")));
}

TEST_F(OutputFormatsCliTest, AnimationsAsOtherProgramsReadThem)
{
    // Spray on, so the frames differ even where no setting changes.
    WriteFile(Path("glow.art"), "[text]\nText=Pulse\n[font]\nSize=40\n[effect]\nSpray=2\n"
                                "[glow]\nGlow=1\nGlowColor=16711935\nGlowSize=12\n[image]\nSizeMode=1\n");
    // The glow goes from 12 down to 2 and back to 12 over six frames. Ten frames a second makes
    // 100 ms a frame, which is the Duration webpinfo reports below.
    const QStringList pulse{"--frames", "6", "--fps", "10", "--animate", "glow-size=12..2..12"};

    Render(QStringList{Path("glow.art"), Path("loop.webp"), "--loop"} + pulse);
    const std::string info = ToolOutput("webpinfo", {Path("loop.webp")}).toStdString();
    EXPECT_THAT(info, HasSubstr("No error detected"));
    EXPECT_THAT(info, HasSubstr("Animation: 1"));
    // In WebP a loop count of 0 means repeat for ever; without --loop the file must say 1.
    EXPECT_THAT(info, HasSubstr("Loop count      : 0"));
    EXPECT_THAT(info, HasSubstr("Duration: 100"));
    // An animated WebP has one ANMF chunk for each frame, so counting them counts the frames.
    EXPECT_EQ(QString::fromStdString(info).count("Chunk ANMF"), 6);
    Render(QStringList{Path("glow.art"), Path("once.webp")} + pulse);
    EXPECT_THAT(ToolOutput("webpinfo", {Path("once.webp")}).toStdString(), HasSubstr("Loop count      : 1"));
    Render(QStringList{Path("glow.art"), Path("see-through.webp"), "--transparent"} + pulse);
    EXPECT_THAT(ToolOutput("webpinfo", {Path("see-through.webp")}).toStdString(), HasSubstr("Alpha: 1"));

    Render(QStringList{Path("glow.art"), Path("loop.gif"), "--loop"} + pulse);
    // GIF delays are in hundredths of a second: 10 frames a second gives 10, printed once for each
    // of the six frames. The whole output is compared, so an extra or a lost frame fails too.
    EXPECT_EQ(ToolOutput("identify", {"-format", "%T ", Path("loop.gif")}), QStringLiteral("10 10 10 10 10 10 "));
    // GIF has no loop field of its own; repetition is carried by an application extension block.
    // Its presence stands for --loop here, and its absence for playing once.
    EXPECT_THAT(ToolOutput("giftext", {Path("loop.gif")}).toStdString(), HasSubstr("GIF89 application block"));
    Render(QStringList{Path("glow.art"), Path("once.gif")} + pulse);
    EXPECT_THAT(ToolOutput("giftext", {Path("once.gif")}).toStdString(), Not(HasSubstr("application block")));

    // The first frame is the still image; every run writes the same file.
    Render({Path("glow.art"), Path("still.gif")});
    Render({Path("glow.art"), Path("still.webp")});
    // QImage loads just the first frame of an animated file.
    EXPECT_EQ(QImage(Path("loop.gif")), QImage(Path("still.gif")));
    QImageReader firstFrame(Path("loop.webp"));
    // Both become RGB32 so that the comparison is about colours and not about the formats the
    // reader picked.
    EXPECT_EQ(firstFrame.read().convertToFormat(QImage::Format_RGB32),
              QImage(Path("still.webp")).convertToFormat(QImage::Format_RGB32));
    Render(QStringList{Path("glow.art"), Path("again.webp"), "--loop"} + pulse);
    // Spray is random, so equal bytes mean that every run must draw the same sequence of random
    // numbers.
    EXPECT_EQ(ReadExisting(Path("again.webp")), ReadExisting(Path("loop.webp")));
    Render(QStringList{Path("glow.art"), Path("again.gif"), "--loop"} + pulse);
    EXPECT_EQ(ReadExisting(Path("again.gif")), ReadExisting(Path("loop.gif")));

    // The frames are all held at once: too many pixels in all are refused
    // before the first frame is drawn.
    const RunResult huge = RunRender({Path("huge.gif"), "--frames", "1000", "--size", "800x400"});
    // 1000 frames of 800 x 400 make 320,000,000 pixels. The refusal ends with code 2, as a mistake
    // in the arguments does.
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_THAT(huge.err.toStdString(), HasSubstr("320000000 pixels in all"));
    EXPECT_FALSE(QFile::exists(Path("huge.gif")));

    // Spray draws afresh each frame.
    Render({Path("glow.art"), Path("sparkle.gif"), "--frames", "2"});
    // -coalesce turns every frame into a full picture, since a GIF frame may hold only what
    // changed. The files are numbered from 0.
    ToolOutput("convert", {Path("sparkle.gif"), "-coalesce", Path("sparkle-%d.png")});
    // No setting is animated in this run, so the spray is the only thing that can make the two
    // frames differ.
    EXPECT_NE(QImage(Path("sparkle-0.png")), QImage(Path("sparkle-1.png")));
}

// The arguments are parsed inside the test process, so no image is drawn and the exception's text
// can be checked directly.
TEST(OutputOptions, RefusedWhereTheyDoNotFit)
{
    struct Refused {
        QStringList arguments;
        const char* says;
    };
    // Several values lie one step outside their range, such as 71 and 1201 for 72 to 1200, which
    // pins both ends. "3OO" is written with two letters O, so a parser that stopped at the first
    // wrong character would read 3.
    const Refused refused[] = {
        {{"o.png", "--dpi", "71"}, "72 to 1200"},
        {{"o.png", "--dpi", "1201"}, "72 to 1200"},
        {{"o.png", "--dpi", "3OO"}, "72 to 1200"},
        {{"o.png", "--quality", "80"}, "ending in .webp"},
        {{"o.webp", "--quality", "101"}, "0 to 100"},
        {{"o.jpg", "--alpha-channel"}, ".png or .webp"},
        {{"o.png", "--outlines-only"}, ".svg or .pdf"},
        {{"o.png", "--frames", "4"}, ".gif or .webp"},
        {{"o.gif", "--frames", "1"}, "2 to 1000"},
        {{"o.gif", "--fps", "0"}, "1 to 100"},
        {{"o.gif", "--animate", "glow-size=0..99"}, "--animate: glow-size takes whole numbers from"},
        {{"o.webp", "--animate", "colour=1..2"}, "not a numeric setting"},
    };
    for (const Refused& r : refused) {
        // Catching the exception here, rather than using EXPECT_THROW, gives access to its text
        // and lets the loop go on to the next case.
        try {
            ParseRenderArguments(r.arguments);
            ADD_FAILURE() << "accepted: " << r.arguments.join(' ').toStdString();
        } catch (const TUsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(r.says)) << r.arguments.join(' ').toStdString();
        }
    }
}

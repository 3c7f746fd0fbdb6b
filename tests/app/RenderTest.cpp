// Render, the engine's one render call, against the window's own label: each
// design of the table is saved as a project file (as the Save button saves
// it), loaded into a main window that is never shown and exported from its
// art label (the label's own rendering, laid out at the given client size or
// auto-sized, as lettrivex-render used to render), and rendered by Render
// with the matching options; the two images must be the same pixels, 24-bit
// or with their alpha channel. The same table through the lettrivex-render
// program: its file is the bytes Render's image encodes to. Then the random
// generator a render is given, and the font family a face is drawn with.
#include "app/ImageExport.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "engine/ArtImageLimits.h"
#include "engine/Render.h"
#include "platform/FontFamily.h"
#include "platform/Graphics.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "export/ImageExport.h"
#include "support/RenderProcess.h"
#include "support/TestFiles.h"
#include "cli/RenderOptions.h" // kStartUpPreviewSize
#include "document/ProjectDesign.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// The design as a project file holds it (the pictures by their paths),
// written as the window saves it (ProjectDesignTest holds the writer to that).
void SaveProject(const TDesign& d, const QString& fileName)
{
    SaveProjectDesign(fileName, d);
}

TDesignPicture LoadedPicture(const QString& fileName)
{
    auto picture = std::make_shared<TPicture>();
    picture->LoadFromFile(FromQString(fileName));
    return picture;
}

// Pictures with detail in every pixel, so a tile, stretch or enlargement that
// lands one pixel off shows.
struct TPictures {
    QString Texture;
    QString Background;

    explicit TPictures(const QTemporaryDir& folder)
        : Texture(folder.filePath(QStringLiteral("texture.png")))
        , Background(folder.filePath(QStringLiteral("background.png")))
    {
        QImage texture(11, 7, QImage::Format_ARGB32);
        for (int y = 0; y < texture.height(); ++y)
            for (int x = 0; x < texture.width(); ++x)
                texture.setPixel(x, y, qRgba(20 * x, 255 - 30 * y, (x * y * 17) % 256, x == 3 ? 120 : 255));
        EXPECT_TRUE(texture.save(Texture));
        QImage background(37, 23, QImage::Format_RGB32);
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x)
                background.setPixel(x, y, qRgb(200 - 4 * x, 90 + 7 * y, (x + y) % 2 ? 230 : 160));
        EXPECT_TRUE(background.save(Background));
    }

    void UseTexture(TDesign& d, int style) const
    {
        d.Texture = true;
        d.TexturePath = Texture;
        d.TextureStyle = style;
        d.TexturePicture = LoadedPicture(Texture);
    }
    void UseBackground(TDesign& d, int mode) const
    {
        d.BackgroundPath = Background;
        d.BackgroundMode = mode;
        d.BackgroundPicture = LoadedPicture(Background);
    }
};

void Everything(TDesign& d)
{
    d.Shadow = true;
    d.ShadowColor = RGB(40, 40, 90);
    d.ShadowAlpha = 45;
    d.ShadowBlur = 60;
    d.OffsetX = 4;
    d.OffsetY = -3;
    d.Gradual = true;
    d.StartColor = RGB(250, 200, 0);
    d.EndColor = RGB(120, 0, 90);
    d.GradualLayout = 4;
    d.Blur = 20;
    d.Alpha = 85;
    d.Noise = 40;
    d.Spray = 3;
    d.Outline = true;
}

void StrokeAndGlow(TDesign& d)
{
    d.Stroke = true;
    d.StrokeColor = RGB(0, 0, 255);
    d.StrokeWidth = 4;
    d.Glow = true;
    d.GlowColor = RGB(0, 215, 255);
    d.GlowSize = 12;
    d.GlowStrength = 60;
}

void Fit(TDesign& d, int margin, int scale = 1)
{
    d.SizeMode = TDesignSizeMode::Fit;
    d.ImageMargin = margin;
    d.ImageScale = scale;
}

void Fixed(TDesign& d, int width, int height, int scale = 1)
{
    d.SizeMode = TDesignSizeMode::Fixed;
    d.ImageWidth = width;
    d.ImageHeight = height;
    d.ImageScale = scale;
}

// One row: a design and how it is rendered, said once for both paths.
struct TCase {
    const char* Name;
    std::function<void(TDesign&, const TPictures&)> Design;
    std::optional<QSize> Size = std::nullopt; // --size; none for the project's own size mode
    bool AutoSize = false;
    std::optional<int> Scale = std::nullopt; // --scale
    TRenderKind Kind = TRenderKind::Opaque;
};

constexpr QSize Wide(420, 120);

const TCase Cases[] = {
    {"the start-up design", [](TDesign&, const TPictures&) {}, Wide},
    {"the start-up design at its own size", [](TDesign&, const TPictures&) {}, std::nullopt},
    {"bold italic, underlined and struck out, in colours",
     [](TDesign& d, const TPictures&) {
         d.Text = QStringLiteral("Ärger ÿ € Qg");
         d.Bold = d.Italic = d.Underline = d.StrikeOut = true;
         d.TextColor = RGB(200, 30, 60);
         d.BackgroundColor = RGB(230, 240, 200);
         d.Size = 40;
     },
     Wide},
    {"a serif face asked for in another case",
     [](TDesign& d, const TPictures&) { d.Font = QStringLiteral("dejavu serif"); }, Wide},
    {"a face that is not installed", [](TDesign& d, const TPictures&) { d.Font = QStringLiteral("NoSuchFace"); },
     Wide},
    {"no face at all", [](TDesign& d, const TPictures&) { d.Font.clear(); }, Wide},
    {"shadow up and left, translucent, blurred",
     [](TDesign& d, const TPictures&) {
         d.Shadow = true;
         d.ShadowColor = RGB(10, 60, 10);
         d.ShadowAlpha = 35;
         d.ShadowBlur = 40;
         d.OffsetX = -6;
         d.OffsetY = -4;
     },
     Wide},
    {"gradient top to bottom",
     [](TDesign& d, const TPictures&) {
         d.Gradual = true;
         d.StartColor = RGB(255, 0, 0);
         d.EndColor = RGB(0, 0, 255);
         d.GradualLayout = 2;
     },
     Wide},
    {"gradient with no style chosen",
     [](TDesign& d, const TPictures&) {
         d.Gradual = true;
         d.StartColor = RGB(0, 200, 0);
         d.EndColor = RGB(90, 0, 90);
         d.GradualLayout = -1;
     },
     Wide},
    {"tiled texture", [](TDesign& d, const TPictures& p) { p.UseTexture(d, 1); }, Wide},
    {"texture at the top-left", [](TDesign& d, const TPictures& p) { p.UseTexture(d, 0); }, Wide},
    {"stretched texture", [](TDesign& d, const TPictures& p) { p.UseTexture(d, 2); }, Wide},
    {"centred texture with noise", [](TDesign& d, const TPictures& p) {
         p.UseTexture(d, 3);
         d.Noise = 60;
     },
     Wide},
    {"a texture's picture with the texture off", [](TDesign& d, const TPictures& p) {
         p.UseTexture(d, 1);
         d.Texture = false;
     },
     Wide},
    {"blur and alpha", [](TDesign& d, const TPictures&) {
         d.Blur = 70;
         d.Alpha = 55;
     },
     Wide},
    {"turned 30 degrees", [](TDesign& d, const TPictures&) { d.Angle = 30; }, QSize(300, 200)},
    {"turned -200 degrees with a shadow", [](TDesign& d, const TPictures&) {
         d.Angle = -200;
         d.Shadow = true;
         d.ShadowColor = clBlack;
     },
     QSize(300, 200)},
    {"noise", [](TDesign& d, const TPictures&) { d.Noise = 120; }, Wide},
    {"spray", [](TDesign& d, const TPictures&) { d.Spray = 6; }, Wide},
    {"outline and both mirrors", [](TDesign& d, const TPictures&) {
         d.Outline = true;
         d.HorzMirror = true;
         d.VertMirror = true;
     },
     Wide},
    {"wide letter spacing", [](TDesign& d, const TPictures&) { d.LetterSpacing = 9; }, Wide},
    {"negative letter spacing", [](TDesign& d, const TPictures&) { d.LetterSpacing = -3; }, Wide},
    {"stroke", [](TDesign& d, const TPictures&) {
         d.Stroke = true;
         d.StrokeColor = RGB(255, 128, 0);
         d.StrokeWidth = 5;
     },
     Wide},
    {"glow", [](TDesign& d, const TPictures&) {
         d.Glow = true;
         d.GlowColor = RGB(0, 255, 128);
         d.GlowSize = 16;
         d.GlowStrength = 90;
     },
     Wide},
    {"every effect with stroke and glow, turned", [](TDesign& d, const TPictures&) {
         Everything(d);
         StrokeAndGlow(d);
         d.Angle = 12;
     },
     QSize(460, 200)},
    {"background picture tiled", [](TDesign& d, const TPictures& p) { p.UseBackground(d, 0); }, Wide},
    {"background picture stretched", [](TDesign& d, const TPictures& p) { p.UseBackground(d, 1); }, Wide},
    {"background picture centred", [](TDesign& d, const TPictures& p) { p.UseBackground(d, 2); }, Wide},
    {"background picture at the top-left", [](TDesign& d, const TPictures& p) { p.UseBackground(d, 3); }, Wide},
    {"transparent, colour-keyed, over a background picture",
     [](TDesign& d, const TPictures& p) {
         p.UseBackground(d, 0);
         d.Shadow = true;
         d.ShadowColor = clBlack;
     },
     Wide, false, std::nullopt, TRenderKind::ColorKeyed},
    {"a transparent design", [](TDesign& d, const TPictures&) {
         d.Transparent = true;
         d.BackgroundColor = RGB(1, 2, 3);
         d.Noise = 30;
     },
     Wide},
    {"fit to text", [](TDesign& d, const TPictures&) { Fit(d, 10); }, std::nullopt},
    {"fit to text at 2x, turned, with a shadow and no margin",
     [](TDesign& d, const TPictures&) {
         Fit(d, 0, 2);
         d.Angle = -25;
         d.Shadow = true;
         d.ShadowColor = RGB(80, 0, 0);
         d.ShadowAlpha = 90;
     },
     std::nullopt},
    {"fixed size", [](TDesign& d, const TPictures&) { Fixed(d, 300, 80); }, std::nullopt},
    {"fixed size at 3x with a tiled texture and a centred background",
     [](TDesign& d, const TPictures& p) {
         Fixed(d, 200, 60, 3);
         p.UseTexture(d, 1);
         p.UseBackground(d, 2);
     },
     std::nullopt},
    {"preview size at 2x from the project", [](TDesign& d, const TPictures&) {
         d.ImageScale = 2;
         Everything(d);
     },
     Wide},
    {"preview size at 4x from --scale, stretched pictures",
     [](TDesign& d, const TPictures& p) {
         p.UseTexture(d, 2);
         p.UseBackground(d, 1);
         d.Spray = 2;
     },
     QSize(200, 60), false, 4},
    {"fit at 3x from --scale with stroke and glow", [](TDesign& d, const TPictures&) {
         Fit(d, 5);
         StrokeAndGlow(d);
         d.LetterSpacing = 4;
     },
     std::nullopt, false, 3},
    {"auto size", [](TDesign& d, const TPictures&) { d.Size = 50; }, std::nullopt, true},
    {"auto size at 2x with a stroke and noise", [](TDesign& d, const TPictures&) {
         d.Stroke = true;
         d.StrokeColor = clRed;
         d.Noise = 25;
     },
     std::nullopt, true, 2},
    {"alpha channel", [](TDesign& d, const TPictures&) { Everything(d); }, Wide, false, std::nullopt,
     TRenderKind::Alpha},
    {"alpha channel, fit at 2x, spray and noise, over a background picture",
     [](TDesign& d, const TPictures& p) {
         Fit(d, 8, 2);
         d.Spray = 5;
         d.Noise = 90;
         d.Shadow = true;
         d.ShadowColor = RGB(0, 0, 80);
         p.UseBackground(d, 0);
     },
     std::nullopt, false, std::nullopt, TRenderKind::Alpha},
    {"alpha channel with auto size, stroke and glow", [](TDesign& d, const TPictures&) { StrokeAndGlow(d); },
     std::nullopt, true, std::nullopt, TRenderKind::Alpha},
};

class RenderTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    TPictures pictures{folder};

    QString Path(const QString& name) const { return folder.filePath(name); }

    // The project exported from a window's art label with the row's options.
    QImage FromWindow(const TCase& c, const TDesign& design, const QString& project)
    {
        TMainForm form;
        form.LoadProject(project).RequireComplete();
        TArtLabel& label = *form.ArtLabel();
        if (c.AutoSize) {
            // As a label on its own with AutoSize: the text's size plus its border.
            label.SetAlign(alNone);
            label.SetAutoSize(true);
        }
        if (c.Kind == TRenderKind::ColorKeyed)
            form.TransparentCheckBox->setChecked(true);
        TExportRequest request;
        request.FileName = Path(QStringLiteral("window") + (c.Kind == TRenderKind::Alpha ? ".png" : ".bmp"));
        request.Format = c.Kind == TRenderKind::Alpha ? ExportFormat::PngAlpha : ExportFormat::Bmp;
        request.Size = c.Size.value_or(kStartUpPreviewSize);
        // The design's own image settings, at the command line's scales.
        request.Image.Mode = c.AutoSize ? TImageSizeMode::Preview : static_cast<TImageSizeMode>(design.SizeMode);
        request.Image.Width = design.ImageWidth;
        request.Image.Height = design.ImageHeight;
        request.Image.Margin = design.ImageMargin;
        request.Image.Scale = c.Scale.value_or(design.ImageScale);
        ExportArtImage(label, request);
        return QImage(request.FileName);
    }
};

QImage Comparable(const QImage& image, TRenderKind kind)
{
    return image.convertToFormat(kind == TRenderKind::Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

TEST_F(RenderTest, EveryDesignRendersAsTheWindowsLabelExportsIt)
{
    const QSize defaultSize = kStartUpPreviewSize;
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDesign design;
        c.Design(design, pictures);
        const QString project = Path(QStringLiteral("design.art"));
        SaveProject(design, project);
        const QImage expected = FromWindow(c, design, project);
        ASSERT_FALSE(expected.isNull());

        TImageRenderOptions options;
        options.ClientSize = c.Size.value_or(defaultSize);
        options.AutoSize = c.AutoSize;
        options.Scale = c.Scale;
        options.Kind = c.Kind;
        const QImage rendered = Render(design, options);
        EXPECT_EQ(rendered.format(), c.Kind == TRenderKind::Alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
        EXPECT_EQ(rendered.size(), RenderSize(design, options));
        ASSERT_EQ(rendered.size(), expected.size());
        EXPECT_TRUE(Comparable(rendered, c.Kind) == Comparable(expected, c.Kind)) << "pixels differ";
    }
}

// lettrivex-render, run as a person runs it, writes what Render draws: the
// project read back, the options turned into the render's, the picture
// encoded as its format encodes it (colour-keyed for --transparent, with its
// alpha channel for --alpha-channel).
TEST_F(RenderTest, EveryDesignThroughLettrivexRenderIsTheImageRenderDraws)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDesign design;
        c.Design(design, pictures);
        const QString project = Path(QStringLiteral("design.art"));
        SaveProject(design, project);
        const QString output = Path(QStringLiteral("cli.png"));
        QStringList arguments{project, output};
        if (c.Size)
            arguments << QStringLiteral("--size") << QStringLiteral("%1x%2").arg(c.Size->width()).arg(c.Size->height());
        if (c.AutoSize)
            arguments << QStringLiteral("--auto-size");
        if (c.Scale)
            arguments << QStringLiteral("--scale") << QString::number(*c.Scale);
        if (c.Kind == TRenderKind::ColorKeyed)
            arguments << QStringLiteral("--transparent");
        if (c.Kind == TRenderKind::Alpha)
            arguments << QStringLiteral("--alpha-channel");
        const RunResult run = RunRender(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

        TImageRenderOptions options;
        options.ClientSize = c.Size.value_or(kStartUpPreviewSize);
        options.AutoSize = c.AutoSize;
        options.Scale = c.Scale;
        if (c.Kind == TRenderKind::ColorKeyed)
            design.Transparent = true;
        options.Kind = c.Kind == TRenderKind::Opaque && design.Transparent ? TRenderKind::ColorKeyed : c.Kind;
        const TImageEncoding encoding{c.Kind == TRenderKind::Alpha ? ExportFormat::PngAlpha : ExportFormat::Png,
                                      design.Transparent, clBtnFace};
        QByteArray expected;
        ExportImage(Render(design, options), encoding, TImageTarget::InMemory(expected, QStringLiteral("the image")));
        EXPECT_TRUE(ReadExisting(output) == expected) << "the files differ";
    }
}

namespace {
TDesign NoisyDesign()
{
    TDesign design;
    design.Noise = 80;
    design.Spray = 4;
    return design;
}

TImageRenderOptions Options(TRenderKind kind = TRenderKind::Opaque, TRandom* random = nullptr)
{
    TImageRenderOptions options;
    options.ClientSize = Wide;
    options.Kind = kind;
    options.Random = random;
    return options;
}
} // namespace

// A render without a generator starts a new one, as every command-line image
// does; one given a generator draws from it and leaves it where the drawing
// ends, so the window's renders can go on with one sequence. An image with
// its alpha channel draws twice from the same place and leaves the generator
// where one render leaves it.
TEST(RenderRandom, ARenderDrawsFromTheGeneratorItIsGiven)
{
    const TDesign design = NoisyDesign();
    const QImage fresh = Render(design, Options());
    EXPECT_TRUE(Render(design, Options()) == fresh) << "each render without a generator starts at seed 0";

    TRandom random;
    EXPECT_TRUE(Render(design, Options(TRenderKind::Opaque, &random)) == fresh);
    const std::uint32_t afterOne = random.Seed();
    EXPECT_NE(afterOne, 0u);
    const QImage second = Render(design, Options(TRenderKind::Opaque, &random));
    EXPECT_FALSE(second == fresh) << "the second render goes on with the sequence";
    TRandom resumed(afterOne);
    EXPECT_TRUE(Render(design, Options(TRenderKind::Opaque, &resumed)) == second);

    for (const TRenderKind kind : {TRenderKind::ColorKeyed, TRenderKind::Alpha}) {
        TRandom other;
        Render(design, Options(kind, &other));
        EXPECT_EQ(other.Seed(), afterOne) << int(kind);
    }
}

// The window's font list chooses the family a face is drawn with: the family
// of that name, case aside, else the system's substitute, else none.
TEST(RenderFont, AFaceIsDrawnWithTheFamilyTheWindowsListChooses)
{
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"Liberation Sans", "Liberation Sans"},
        {"liberation serif", "Liberation Serif"},
        {"Arial", "Liberation Sans"}, // metric-compatible, named so by fontconfig
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvedFontFamily(QString::fromLatin1(c.face)), QString::fromLatin1(c.family)) << c.face;
}

// Sizes beyond the largest side are refused before anything is drawn; the
// measured size is there for a caller's own limits.
TEST(RenderLimits, AnImageBeyondTheLargestSideIsRefusedBeforeDrawing)
{
    TDesign design;
    Fixed(design, 9000, 40, 2);
    EXPECT_EQ(RenderSize(design, Options()), QSize(18000, 80));
    try {
        Render(design, Options());
        ADD_FAILURE() << "rendered an image of 18000 pixels a side";
    } catch (const EImageTooLarge& error) {
        EXPECT_EQ(error.Size(), QSize(18000, 80));
    }
    TImageRenderOptions noScale = Options();
    noScale.Scale = 0;
    EXPECT_THROW(Render(TDesign{}, noScale), std::invalid_argument);
}

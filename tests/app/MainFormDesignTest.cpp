// The window's design against the document layer and lettrivex-render: a
// table of designs, each saved as a project by the document layer, loaded
// into a window, saved again with the same bytes, and exported with the
// same bytes as lettrivex-render makes of the project; a background picture
// chosen is an undo step; a crash recovery file keeps a texture a project
// names relative to itself.
#include "app/CrashRecovery.h"
#include "app/DesignHistory.h"
#include "app/ImageFormats.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "app/UserFiles.h"
#include "engine/ArtLabel.h"
#include "document/ProjectDesign.h"
#include "platform/Random.h"
#include "support/FakeFormDialogs.h"
#include "support/MainWindowFixture.h"
#include "support/RenderProcess.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives real windows with fake dialogs and compares what they write or show with an independent
// source. The lambdas in Cases each change a default TDesign, through helpers such as Shadowed and
// Sized where settings belong together, and take the picture paths from the fixture, which writes
// the pictures afresh for each test. The table test then compares bytes twice, once for the
// project and once for the exported picture, with RunRender giving the second reference. The other
// two tests follow one window through undo and redo, and one design from a first window into a
// second. Settle lets deferred updates land before the checks read the window.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Pictures with detail in every pixel, so a tile or stretch one pixel off shows.
QString WritePicture(const QTemporaryDir& folder, const QString& name, int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The & 255 in the green term keeps it in range once 30 * y passes 255: at y = 9, 255 - 270 =
    // -15 becomes 241, where % would leave it negative.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((20 * x + seed) % 256, (255 - 30 * y) & 255, (x * y * 17 + seed) % 256));
    const QString path = folder.filePath(name);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // QString cannot do.
    EXPECT_TRUE(image.save(path));
    return path;
}

// The table of cases is built before any test has a folder, so its functions get the paths through
// this when they run.
struct TPictures {
    QString Texture;
    QString Background;
};

void Shadowed(TDesign& d)
{
    d.Shadow = true;
    d.ShadowColor = RGB(40, 40, 90);
    d.ShadowAlpha = 45;
    d.ShadowBlur = 60;
    d.OffsetX = 4;
    d.OffsetY = -3;
}

void Graded(TDesign& d, int layout)
{
    d.Gradual = true;
    d.StartColor = RGB(250, 200, 0);
    d.EndColor = RGB(120, 0, 90);
    d.GradualLayout = layout;
}

void Stroked(TDesign& d)
{
    d.Stroke = true;
    d.StrokeColor = RGB(0, 0, 255);
    d.StrokeWidth = 4;
}

void Glowing(TDesign& d)
{
    d.Glow = true;
    d.GlowColor = RGB(0, 215, 255);
    d.GlowSize = 12;
    d.GlowStrength = 60;
}

// By the cases below, style 0 is top-left, 1 tiled, 2 stretched and 3 centred.
void Textured(TDesign& d, const TPictures& p, int style)
{
    d.Texture = true;
    d.TexturePath = p.Texture;
    d.TextureStyle = style;
}

// The modes are numbered differently from the texture styles: by the cases below 0 is tiled, 1
// stretched and 3 top-left. Passing a texture style here would pick another placement.
void OnBackground(TDesign& d, const TPictures& p, int mode)
{
    d.BackgroundPath = p.Background;
    d.BackgroundMode = mode;
}

// All five fields are set whatever the mode. A case that wants its own margin has to name width
// and height first, as Sized(d, F::Fit, 2, 300, 90, 0) does for a margin of 0.
void Sized(TDesign& d, TDesignSizeMode mode, int scale, int width = 300, int height = 90, int margin = 10)
{
    d.SizeMode = mode;
    d.ImageScale = scale;
    d.ImageWidth = width;
    d.ImageHeight = height;
    d.ImageMargin = margin;
}

enum class TOutput { Png, Alpha };

struct TCase {
    const char* Name;
    std::function<void(TDesign&, const TPictures&)> Design;
    TOutput Output = TOutput::Png;
};

using F = TDesignSizeMode;

const TCase Cases[] = {
    {"the start-up design", [](TDesign&, const TPictures&) {}},
    {"styles and colours",
     [](TDesign& d, const TPictures&) {
         d.Text = QStringLiteral("Ärger ÿ € Qg");
         d.Bold = d.Italic = d.Underline = d.StrikeOut = true;
         d.TextColor = RGB(200, 30, 60);
         d.BackgroundColor = RGB(230, 240, 200);
         d.Size = 40;
     }},
    {"a serif face", [](TDesign& d, const TPictures&) { d.Font = QStringLiteral("DejaVu Serif"); }},
    {"a face that is not installed", [](TDesign& d, const TPictures&) { d.Font = QStringLiteral("NoSuchFace"); }},
    {"no face", [](TDesign& d, const TPictures&) { d.Font.clear(); }},
    {"small", [](TDesign& d, const TPictures&) { d.Size = 8; }},
    {"large", [](TDesign& d, const TPictures&) { d.Size = 120; }},
    {"shadow", [](TDesign& d, const TPictures&) { Shadowed(d); }},
    {"gradient left to right", [](TDesign& d, const TPictures&) { Graded(d, 0); }},
    {"gradient from the centre", [](TDesign& d, const TPictures&) { Graded(d, 5); }},
    {"gradient without a style", [](TDesign& d, const TPictures&) { Graded(d, -1); }},
    {"tiled texture", [](TDesign& d, const TPictures& p) { Textured(d, p, 1); }},
    {"texture at the top-left", [](TDesign& d, const TPictures& p) { Textured(d, p, 0); }},
    {"stretched texture", [](TDesign& d, const TPictures& p) { Textured(d, p, 2); }},
    {"centred texture", [](TDesign& d, const TPictures& p) { Textured(d, p, 3); }},
    {"blur and alpha",
     [](TDesign& d, const TPictures&) {
         d.Blur = 40;
         d.Alpha = 55;
     }},
    {"turned", [](TDesign& d, const TPictures&) { d.Angle = -30; }},
    {"noise", [](TDesign& d, const TPictures&) { d.Noise = 120; }},
    {"spray", [](TDesign& d, const TPictures&) { d.Spray = 6; }},
    {"outline and mirrors",
     [](TDesign& d, const TPictures&) {
         d.Outline = true;
         d.HorzMirror = true;
         d.VertMirror = true;
     }},
    {"letter spacing", [](TDesign& d, const TPictures&) { d.LetterSpacing = -3; }},
    {"stroke", [](TDesign& d, const TPictures&) { Stroked(d); }},
    {"glow", [](TDesign& d, const TPictures&) { Glowing(d); }},
    {"every effect",
     [](TDesign& d, const TPictures& p) {
         Shadowed(d);
         Graded(d, 2);
         Stroked(d);
         Glowing(d);
         Textured(d, p, 1);
         d.Noise = 40;
         d.Spray = 3;
         d.Angle = 12;
     }},
    {"background picture tiled", [](TDesign& d, const TPictures& p) { OnBackground(d, p, 0); }},
    {"background picture stretched", [](TDesign& d, const TPictures& p) { OnBackground(d, p, 1); }},
    {"background picture at the top-left", [](TDesign& d, const TPictures& p) { OnBackground(d, p, 3); }},
    {"transparent, colour-keyed",
     [](TDesign& d, const TPictures&) {
         // Together with the default Png output this adds --transparent to the command line below.
         // The transparent case with TOutput::Alpha passes only --alpha-channel.
         d.Transparent = true;
         d.BackgroundColor = RGB(1, 2, 3);
         Shadowed(d);
     }},
    {"transparent over a background picture, fit to text",
     [](TDesign& d, const TPictures& p) {
         d.Transparent = true;
         OnBackground(d, p, 2);
         Sized(d, F::Fit, 1);
     }},
    {"fit to text", [](TDesign& d, const TPictures&) { Sized(d, F::Fit, 1); }},
    {"fit to text at 2x with noise and spray",
     [](TDesign& d, const TPictures&) {
         Sized(d, F::Fit, 2, 300, 90, 0);
         d.Noise = 60;
         d.Spray = 2;
     }},
    {"fixed size", [](TDesign& d, const TPictures&) { Sized(d, F::Fixed, 1, 260, 70); }},
    {"fixed size at 3x with pictures",
     [](TDesign& d, const TPictures& p) {
         Sized(d, F::Fixed, 3, 200, 60);
         Textured(d, p, 1);
         OnBackground(d, p, 2);
     }},
    {"preview size at 2x", [](TDesign& d, const TPictures&) { Sized(d, F::Preview, 2); }},
    {"preview size at 4x, stroke and glow",
     [](TDesign& d, const TPictures&) {
         Sized(d, F::Preview, 4);
         Stroked(d);
         Glowing(d);
     }},
    {"alpha channel",
     [](TDesign& d, const TPictures&) {
         Shadowed(d);
         Graded(d, 1);
     },
     TOutput::Alpha},
    {"alpha channel, fit at 2x, noise",
     [](TDesign& d, const TPictures&) {
         Sized(d, F::Fit, 2, 300, 90, 8);
         d.Noise = 90;
         Shadowed(d);
     },
     TOutput::Alpha},
    {"alpha channel of a transparent design with a stroke",
     [](TDesign& d, const TPictures&) {
         d.Transparent = true;
         Stroked(d);
     },
     TOutput::Alpha},
};

class MainFormDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Neither 11 x 7 nor 37 x 23 divides a size such as 300 x 90 evenly, so tiling ends in cut
        // tiles at the right and bottom edges.
        pictures.Texture = WritePicture(folder, "texture.png", 11, 7, 0);
        pictures.Background = WritePicture(folder, "background.png", 37, 23, 90);
    }
    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    TPictures pictures;
};

} // namespace

TEST_F(MainFormDesignTest, ALoadedProjectSavesAgainAndExportsAsTheCommandLineRendersIt)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDesign design;
        c.Design(design, pictures);
        const QString project = Path("design.art");
        SaveProjectDesign(project, design);

        auto form = ShownWindow();
        // Every case must load without loss, the one naming a face that is not installed included;
        // otherwise the comparisons below would mean little.
        ASSERT_TRUE(form->LoadProject(project).Complete());
        const QString saved = Path("saved.art");
        form->SaveProject(saved);
        EXPECT_EQ(ReadExisting(saved).toStdString(), ReadExisting(project).toStdString());

        const bool alpha = c.Output == TOutput::Alpha;
        const QString fromWindow = Path("window.png");
        const QString fromRender = Path("render.png");
        // Both start the random generator where a new process starts it.
        TArtLabel& label = *form->ArtLabel();
        // Seeded twice on purpose: the first makes the rebuild after Changed() start from 0, and
        // the second puts the generator back for the export, since drawing noise or spray moves it
        // on.
        label.ArtFont().Random().SetSeed(0);
        label.Changed();
        label.ArtFont().Random().SetSeed(0);
        // Both kinds of export end in .png, so the filter index, not the file name, tells them
        // apart.
        form->ExportImage(fromWindow, FilterIndexOf(alpha ? ExportFormat::PngAlpha : ExportFormat::Png));

        // The preview's size is the label's; --size would replace a fitted or fixed size.
        QStringList arguments{project, fromRender};
        if (design.SizeMode == TDesignSizeMode::Preview)
            arguments << "--size" << QStringLiteral("%1x%2").arg(label.Width()).arg(label.Height());
        if (design.Transparent && !alpha)
            arguments << "--transparent";
        if (alpha)
            arguments << "--alpha-channel";
        const RunResult run = RunRender(arguments);
        // The file names are the same for every case, so after a failed run render.png could still
        // be the one of the case before.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray expected = ReadExisting(fromRender);
        ASSERT_FALSE(expected.isEmpty());
        // A plain comparison keeps a failure from printing two whole PNG files into the log.
        EXPECT_TRUE(ReadExisting(fromWindow) == expected) << "files differ";
    }
}

TEST_F(MainFormDesignTest, ChoosingOrPlacingABackgroundPictureIsAnUndoStep)
{
    auto form = ShownWindow();
    InstallDialogs<FakeFormDialogs>(*form);
    Settle();
    TMainFormImage& image = form->ImagePart();
    const auto backgroundShown = [&] { return !form->ArtLabel()->Effect().BackGround().Empty(); };
    const auto undo = [&] { return form->findChild<QAction*>("UndoAction"); };

    image.SetBackgroundPicture(pictures.Background);
    Settle();
    EXPECT_EQ(undo()->text(), "Undo Background Picture");
    EXPECT_TRUE(form->isWindowModified());

    image.BackgroundModeComboBox->setCurrentIndex(0);
    // Qt sends activated only when a person picks an entry, so setCurrentIndex alone would not
    // count as a choice; the signal is sent by hand.
    emit image.BackgroundModeComboBox->activated(0);
    Settle();
    EXPECT_EQ(undo()->text(), "Undo Background Mode");

    // Takes back the mode alone. Index 2, centred, is what was in force when the picture was
    // chosen, so the box and the label both return to it and the picture stays.
    undo()->trigger();
    Settle();
    EXPECT_EQ(image.BackgroundModeComboBox->currentIndex(), 2);
    EXPECT_EQ(form->ArtLabel()->Effect().BackGroundMode(), bmCenter);
    EXPECT_TRUE(backgroundShown());

    // The second undo removes the picture and reaches the design the window started with, so the
    // modified mark goes as well.
    undo()->trigger();
    Settle();
    EXPECT_FALSE(backgroundShown());
    EXPECT_TRUE(image.BackgroundPath().isEmpty());
    EXPECT_FALSE(form->isWindowModified());

    form->findChild<QAction*>("RedoAction")->trigger();
    Settle();
    EXPECT_TRUE(backgroundShown());
    EXPECT_EQ(image.BackgroundPath(), pictures.Background);
    const QString saved = Path("saved.art");
    form->SaveProject(saved);
    EXPECT_TRUE(ReadExisting(saved).contains("[background]"));
}

namespace {
// Recovery files in a folder of the test's own while it lives.
class OwnRecoveryFolder {
public:
    OwnRecoveryFolder() { SetUserFilesRoot(FFolder.path()); }
    // The root is reset here, before the member FFolder is destroyed and deletes its folder. In
    // the constructor the order is the reverse: FFolder exists before its path is used.
    ~OwnRecoveryFolder() { SetUserFilesRoot(QString()); }
    QString Path(const QString& name) const { return FFolder.filePath(name); }

private:
    QTemporaryDir FFolder;
};
} // namespace

// A hand-written project may name its texture relative to itself; the
// recovery file lies elsewhere, and a restore must still find the picture.
TEST_F(MainFormDesignTest, ARecoveredDesignKeepsATextureItsProjectNamesRelativeToItself)
{
    const OwnRecoveryFolder userFiles;
    const QString project = Path("relative.art");
    // The project lies in the fixture's folder beside texture.png, so the bare name finds it
    // there. The recovery folder is under userFiles, where the same name would find nothing.
    WriteFile(project, "[text]\nText=Before the crash\n[texture]\nTexture=1\nImage=texture.png\nStyle=1\n");
    const QString leftBehind = userFiles.Path("recovery/session-0-0.art");
    {
        auto form = ShownWindow();
        auto* dialogs = InstallDialogs<FakeFormDialogs>(*form);
        ASSERT_TRUE(form->OpenProjectFile(project));
        ASSERT_TRUE(dialogs->errors.isEmpty());
        ASSERT_FALSE(form->ArtLabel()->Effect().FontEffect().Texture().Picture().Empty());
        // Makes the design differ from the project, as a recovery file is written only while there
        // are unsaved changes.
        form->BoldCheckBox->click();
        Settle();
        form->Recovery().WriteNow();
        // A session that ends cleanly removes its own recovery file, so a copy under another
        // session's name plays the part of a crashed one.
        ASSERT_TRUE(QFile::copy(form->Recovery().FileName(), leftBehind));
        dialogs->unsaved.push_back(IFormDialogs::UnsavedAnswer::Discard);
    }
    auto form = ShownWindow();
    auto* dialogs = InstallDialogs<FakeFormDialogs>(*form);
    dialogs->restore.push_back(true);
    form->OfferRecovery();
    EXPECT_EQ(form->TextEdit->text(), "Before the crash");
    // Bold was never saved in the project, so it can only have come from the recovery file.
    EXPECT_TRUE(form->BoldCheckBox->isChecked());
    EXPECT_FALSE(form->ArtLabel()->Effect().FontEffect().Texture().Picture().Empty()) << "the texture is lost";
    // The hint must be the full path of the fixture's picture, not the bare name the project used.
    EXPECT_EQ(form->Image->Hint(), pictures.Texture);
    EXPECT_EQ(form->findChild<QWidget*>("ProjectLoadNotice"), nullptr);
}

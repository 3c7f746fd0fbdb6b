// lettrivex-render and the image's own settings: --fit, --margin, --scale,
// --background, the project's [image] section used when no size is named,
// impossible combinations and sizes beyond the limit refused with status 2.
#include "app/ImageRender.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "artfont/ArtLabel.h"
#include "platform/Random.h"
#include "support/MainWindowFixture.h"
#include "support/RenderProcess.h"
#include "support/TestFiles.h"
#include "tools/RenderOptions.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using ::testing::HasSubstr;

namespace {

// Runs the command-line renderer and the main window on the same settings and expects
// byte-identical image files, so the window's own export serves as the reference. The usual path
// is to set up a window, save its project, export from the window, run the renderer in a separate
// process and compare the two files. Argument parsing is also tested directly, without a process,
// and the last test checks exit codes, messages and that no output file appears. Each fixture test
// writes into its own temporary folder.
class RenderImageCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

} // namespace

TEST(RenderImageArguments, ImageOptionsAndWhatCannotGoTogether)
{
    // Covers both spellings of an option's value: as the next argument and after an equals sign.
    const TRenderOptions fit = ParseRenderArguments({"o.png", "--fit", "--margin", "8", "--scale=3"});
    EXPECT_TRUE(fit.Fit);
    EXPECT_EQ(fit.Margin, 8);
    EXPECT_EQ(fit.Scale, 3);
    EXPECT_EQ(ParseRenderArguments({"o.png", "--background", "b.png"}).Background, "b.png");
    // The largest width that is accepted: 2048 times 8 is exactly 16384.
    EXPECT_EQ(ParseRenderArguments({"o.png", "--size", "2048x100", "--scale", "8"}).Scale, 8);

    struct Refused {
        QStringList arguments;
        const char* says;
    };
    // Margin 1001 and -1, and scale 0 and 9, lie one step outside their ranges, while "2x" must
    // not be read as 2. In the last case 5000 times 4 gives 20000, so one side over the limit is
    // enough even though the other is only 400.
    const Refused refused[] = {
        {{"o.png", "--fit", "--size", "10x10"}, "--size and --fit"},
        {{"o.png", "--fit", "--auto-size"}, "--auto-size and --fit"},
        {{"o.png", "--margin", "4"}, "give --fit"},
        {{"o.png", "--fit", "--margin", "1001"}, "0 to 1000"},
        {{"o.png", "--fit", "--margin", "-1"}, "0 to 1000"},
        {{"o.png", "--scale", "0"}, "1 to 8"},
        {{"o.png", "--scale", "9"}, "1 to 8"},
        {{"o.png", "--scale", "2x"}, "1 to 8"},
        {{"o.png", "--background", "b.png", "--transparent"}, "--transparent"},
        {{"o.png", "--background", "b.png", "--alpha-channel"}, "--alpha-channel"},
        {{"o.png", "--size", "5000x100", "--scale", "4"}, "20000 x 400"},
    };
    for (const Refused& r : refused) {
        try {
            ParseRenderArguments(r.arguments);
            // Does not end the test, so the remaining combinations are still tried.
            ADD_FAILURE() << "accepted: " << r.arguments.join(' ').toStdString();
        } catch (const TUsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(r.says)) << r.arguments.join(' ').toStdString();
        }
    }
}

TEST_F(RenderImageCliTest, ProjectsImageSettingsHoldWithoutASizeOption)
{
    // A long rotated text fitted with a 16 px margin at 2x, named by no size option.
    auto form = ShownWindow();
    form->TextEdit->setText(QStringLiteral("Grand Opening Weekend Sale"));
    form->SizeSpinEdit->SetValue(72);
    form->AngleSpinEdit->SetValue(20);
    form->ShadowCheckBox->setChecked(true);
    // The margin is not set here, so the window's starting value has to reach the renderer through
    // the project as well.
    form->ImagePart().SizeModeComboBox->setCurrentIndex(1);
    form->ImagePart().ScaleComboBox->setCurrentIndex(1);
    // Pending updates run before the save and the export, so that both see the same finished
    // state.
    QCoreApplication::processEvents();
    const QString project = Path("sale.art");
    form->SaveProject(project);
    const QString fromWindow = Path("window.png");
    form->ExportImage(fromWindow, 1);

    const RunResult run = RunRender({project, Path("render.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compared ahead of the bytes, so that a wrong size can be told from a wrong drawing.
    EXPECT_EQ(QImage(Path("render.png")).size(), QImage(fromWindow).size());
    // A plain truth check keeps googletest from printing both files when they differ.
    EXPECT_TRUE(ReadAll(Path("render.png")) == ReadAll(fromWindow)) << "files differ";
}

TEST_F(RenderImageCliTest, FitMarginAndScaleFromTheCommandLine)
{
    auto form = ShownWindow();
    form->TextEdit->setText(QStringLiteral("Fit me"));
    // The 10 and 3 are repeated as --margin and --scale below. The 800 and 200 have no counterpart
    // there, so they must not affect a fitted image.
    form->ImagePart().SetSettings(TImageSettings{TImageSizeMode::Fit, 800, 200, 10, 3});
    QCoreApplication::processEvents();
    const QString fromWindow = Path("window.bmp");
    form->ExportImage(fromWindow, 4);

    const RunResult run =
        RunRender({Path("render.bmp"), "--text", "Fit me", "--fit", "--margin", "10", "--scale", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(ReadAll(Path("render.bmp")) == ReadAll(fromWindow)) << "files differ";

    // --size with --scale: the label's size, k times.
    const RunResult sized = RunRender({Path("sized.png"), "--size", "200x50", "--scale", "2"});
    ASSERT_EQ(sized.exitCode, 0) << sized.err.toStdString();
    // 200 x 50 at scale 2 gives 400 x 100.
    EXPECT_EQ(QImage(Path("sized.png")).size(), QSize(400, 100));
}

TEST_F(RenderImageCliTest, BackgroundPictureInEachModeAsTheWindowPlacesIt)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    // One flat colour, saved as PNG, comes back from the file unchanged.
    picture.fill(qRgb(10, 200, 30));
    const QString picturePath = Path("back.png");
    ASSERT_TRUE(picture.save(picturePath));
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        auto form = ShownWindow();
        form->ImagePart().SetBackgroundPicture(picturePath);
        form->ImagePart().BackgroundModeComboBox->setCurrentIndex(mode);
        // Setting the index in code does not emit activated, which Qt sends only for a user's
        // choice, so it is emitted by hand.
        emit form->ImagePart().BackgroundModeComboBox->activated(mode);
        const QString project = Path(QStringLiteral("mode%1.art").arg(mode));
        form->SaveProject(project);
        // The picture named on the command line replaces the project's.
        form->ImagePart().RemoveBackgroundPicture();
        // Saved while the picture is removed, so that this project names none; the picture is then
        // put back for the window's export.
        form->SaveProject(Path("nopicture.art"));
        form->ImagePart().SetBackgroundPicture(picturePath);
        const QString fromWindow = Path(QStringLiteral("window%1.png").arg(mode));
        // Restarts the random numbers just before the export, so that whatever the window drew
        // earlier cannot shift them and make the files differ.
        form->ArtLabel()->ArtFont().Random().SetSeed(0);
        form->ExportImage(fromWindow, 1);
        // Both renderer runs get the label's current size, so they draw on the same area as the
        // window.
        const QString size = QStringLiteral("%1x%2").arg(form->ArtLabel()->Width()).arg(form->ArtLabel()->Height());

        const RunResult fromProject = RunRender({project, Path("project.png"), "--size", size});
        ASSERT_EQ(fromProject.exitCode, 0) << fromProject.err.toStdString();
        EXPECT_TRUE(ReadAll(Path("project.png")) == ReadAll(fromWindow)) << "from the project";

        // The mode comes from the project; the picture from --background.
        QFile file(Path("nopicture.art"));
        // Append mode keeps the saved project and adds the section after it.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QStringLiteral("[background]\nMode=%1\n").arg(mode).toUtf8());
        // Closing writes out what is still buffered, which the renderer, a separate process, could
        // not see otherwise.
        file.close();
        const RunResult named =
            RunRender({Path("nopicture.art"), Path("named.png"), "--size", size, "--background", picturePath});
        ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();
        EXPECT_TRUE(ReadAll(Path("named.png")) == ReadAll(fromWindow)) << "from --background";
    }
}

TEST_F(RenderImageCliTest, RefusedRequestsExitTwoAndWriteNothing)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    // Requests that cannot be met by their own terms end with 2, while a picture that cannot be
    // found ends with 1. For the 300 letters at scale 8, the unscaled drawing only has to be wider
    // than 2048 px, about 7 px a letter, to pass 16384.
    const Case cases[] = {
        {{Path("a.png"), "--fit", "--size", "10x10"}, 2, "--fit"},
        {{Path("a.png"), "--size", "5000x5000", "--scale", "4"}, 2, "20000 x 20000"},
        // Only the render knows the drawing's size: still refused before drawing.
        {{Path("a.png"), "--fit", "--scale", "8", "--text", QString(300, u'W')}, 2, "more than 16384"},
        {{Path("a.png"), "--background", Path("missing.png")}, 1, "missing.png"},
    };
    for (const Case& c : cases) {
        const RunResult run = RunRender(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_THAT(run.err.toStdString(), HasSubstr(c.says));
        // Exactly one line break means that the message is a single line, with no usage text after
        // it.
        EXPECT_EQ(run.err.count('\n'), 1);
        // All cases name the same output in a folder that starts empty, so the file existing at
        // all would mean that a refused request wrote it.
        EXPECT_FALSE(QFile::exists(Path("a.png")));
    }
}

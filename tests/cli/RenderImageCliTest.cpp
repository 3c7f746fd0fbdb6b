// lettrivex-render and the image's own settings: --fit, --margin, --scale,
// --background, the project's [image] section used when no size is named,
// impossible combinations and sizes beyond the limit refused with status 2.
#include "app/ImageRender.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "platform/Random.h"
#include "support/MainWindowFixture.h"
#include "support/RenderProcess.h"
#include "support/TestFiles.h"
#include "cli/RenderOptions.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ::testing::HasSubstr;

namespace {

// Checks the renderer's image settings at two levels: option lists handed straight to the parser,
// and whole runs of the program judged by exit code, error text and the files they leave. Where a
// window is involved, a form is set up, exported to a file, and the program's output must then
// match that file byte for byte. The fixture gives each of its tests a temporary folder, which
// Path() puts in front of file names and which is deleted with the fixture.
class RenderImageCliTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with paths
    // into a folder that could not be created.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

} // namespace

TEST(RenderImageArguments, ImageOptionsAndWhatCannotGoTogether)
{
    // The list starts at the output file, without a program name. Both spellings of a value are
    // covered: --margin 8 as two arguments and --scale=3 as one.
    const TRenderOptions fit = ParseRenderArguments({"o.png", "--fit", "--margin", "8", "--scale=3"});
    EXPECT_TRUE(fit.Fit);
    EXPECT_EQ(fit.Margin, 8);
    EXPECT_EQ(fit.Scale, 3);
    EXPECT_EQ(ParseRenderArguments({"o.png", "--background", "b.png"}).Background, "b.png");
    // 2048 x 8 is 16384 columns, the very number the "more than 16384" refusal names further down,
    // so the limit itself has to be accepted.
    EXPECT_EQ(ParseRenderArguments({"o.png", "--size", "2048x100", "--scale", "8"}).Scale, 8);

    struct Refused {
        QStringList arguments;
        const char* says;
    };
    // The numbers sit one step past each end of a range: -1 and 1001 for the margin, 0 and 9 for
    // the scale. "2x" shows that a number with letters after it is not cut down to 2. In the last
    // row only the width is too large, and the message must give the size after scaling: 5000 x 4
    // by 100 x 4.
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
        // The ADD_FAILURE line is reached only if the parser returns normally. It is not fatal, so
        // the remaining rows are still tried.
        try {
            ParseRenderArguments(r.arguments);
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
    // Index 1 is the fitted mode and, in the next box, 2x. The margin is not touched, so the
    // window's starting value is the one that has to reach the project file.
    form->ImagePart().SizeModeComboBox->setCurrentIndex(1);
    form->ImagePart().ScaleComboBox->setCurrentIndex(1);
    // Handles whatever the controls have queued before the project is saved and the image
    // exported, so that both come from the same settled state.
    QCoreApplication::processEvents();
    const QString project = Path("sale.art");
    form->SaveProject(project);
    const QString fromWindow = Path("window.png");
    form->ExportImage(fromWindow, 1);

    const RunResult run = RunRender({project, Path("render.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Comparing sizes first tells a wrong fit or scale apart from wrong pixels. The bytes are
    // compared inside EXPECT_TRUE so that a failure does not print two whole image files.
    EXPECT_EQ(QImage(Path("render.png")).size(), QImage(fromWindow).size());
    EXPECT_TRUE(ReadAll(Path("render.png")) == ReadAll(fromWindow)) << "files differ";
}

TEST_F(RenderImageCliTest, ProjectsMarginOutOfRangeIsBroughtIntoRange)
{
    // A hand-edited project: its margin renders as the nearest one --margin accepts.
    struct Case {
        const char* stored;
        const char* renderedAs;
    };
    // 5000 and 1001 come down to 1000, -40 goes up to 0, and 7 lies in range and must stay as it
    // is.
    const Case cases[] = {{"5000", "1000"}, {"-40", "0"}, {"1001", "1000"}, {"7", "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // SizeMode=1 selects the fitted mode, the one in which a margin counts. The QByteArray has
        // to come first, since two plain C strings cannot be joined with +.
        WriteFile(Path("margin.art"), QByteArray("[text]\nText=Edge\n[image]\nSizeMode=1\nMargin=") + c.stored + "\n");
        const RunResult stored = RunRender({Path("margin.art"), Path("stored.bmp")});
        // Both output names are used again in each round; stopping on a failed run keeps the
        // comparison from reading the previous round's image.
        ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
        const RunResult named =
            RunRender({Path("named.bmp"), "--text", "Edge", "--fit", "--margin", QString::fromLatin1(c.renderedAs)});
        ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();
        EXPECT_EQ(QImage(Path("stored.bmp")).size(), QImage(Path("named.bmp")).size());
        EXPECT_TRUE(ReadAll(Path("stored.bmp")) == ReadAll(Path("named.bmp"))) << "files differ";
    }
}

TEST_F(RenderImageCliTest, FitMarginAndScaleFromTheCommandLine)
{
    auto form = ShownWindow();
    form->TextEdit->setText(QStringLiteral("Fit me"));
    // The 10 and the 3 are the margin and scale that the command line names below.
    form->ImagePart().SetSettings(TImageSettings{TImageSizeMode::Fit, 800, 200, 10, 3});
    QCoreApplication::processEvents();
    const QString fromWindow = Path("window.bmp");
    // The second argument goes with the file's ending: 4 for this .bmp, 1 for the .png exports in
    // the other tests.
    form->ExportImage(fromWindow, 4);

    const RunResult run =
        RunRender({Path("render.bmp"), "--text", "Fit me", "--fit", "--margin", "10", "--scale", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(ReadAll(Path("render.bmp")) == ReadAll(fromWindow)) << "files differ";

    // --size with --scale: the label's size, k times.
    const RunResult sized = RunRender({Path("sized.png"), "--size", "200x50", "--scale", "2"});
    ASSERT_EQ(sized.exitCode, 0) << sized.err.toStdString();
    EXPECT_EQ(QImage(Path("sized.png")).size(), QSize(400, 100));
}

namespace {
// Where each run of columns holding ink (dark text on the light start-up
// background) begins.
std::vector<int> InkRunStarts(const QImage& image)
{
    // Ink in columns 3 to 5 and in column 9 gives {3, 9}. An image that failed to load has no
    // width and gives an empty list.
    std::vector<int> starts;
    bool inInk = false;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        // One dark pixel is enough for the column, so the search down it stops there.
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
        // Only the step from a clear column to an inked one is recorded. As inInk begins false, a
        // run that touches the left edge counts too.
        if (ink && !inInk)
            starts.push_back(x);
        inInk = ink;
    }
    return starts;
}
} // namespace

TEST_F(RenderImageCliTest, LetterSpacingGrowsWithTheScale)
{
    // At scale k every character is followed by Round(spacing x k) pixels:
    // four letters widen the fitted image by four of them, and move the last
    // letter's ink by the three before it.
    struct Case {
        int scale, spacing;
    };
    for (const Case c : {Case{1, 7}, Case{2, 7}, Case{2, 1}, Case{3, 5}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", spacing " << c.spacing);
        const auto render = [&](int spacing) {
            const QString file = Path(QStringLiteral("spaced%1.png").arg(spacing));
            // With no margin, the fitted width changes by the spacing alone.
            const RunResult run = RunRender({file, "--text", "IIII", "--fit", "--margin", "0", "--scale",
                                             QString::number(c.scale), "--letter-spacing", QString::number(spacing)});
            // The lambda returns an image, so the fatal ASSERT macros, which return nothing,
            // cannot be used in it.
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            return QImage(file);
        };
        const QImage plain = render(0);
        const QImage spaced = render(c.spacing);
        // At scale 2 and spacing 7 this is 14: the image grows by 56 pixels and the last letter
        // moves by 42.
        const int each = c.spacing * c.scale;
        EXPECT_EQ(spaced.width() - plain.width(), 4 * each);
        EXPECT_EQ(spaced.height(), plain.height());
        const std::vector<int> plainInk = InkRunStarts(plain);
        const std::vector<int> spacedInk = InkRunStarts(spaced);
        // Each letter must stand as a run of its own for its position to be read; letters that
        // touched would merge into fewer runs. The check is fatal because front() and back() need
        // a list that is not empty.
        ASSERT_EQ(plainInk.size(), 4u);
        ASSERT_EQ(spacedInk.size(), 4u);
        EXPECT_EQ(spacedInk.front(), plainInk.front());
        EXPECT_EQ(spacedInk.back() - plainInk.back(), 3 * each);
    }
}

TEST_F(RenderImageCliTest, BackgroundPictureInEachModeAsTheWindowPlacesIt)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    const QString picturePath = Path("back.png");
    ASSERT_TRUE(picture.save(picturePath));
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        auto form = ShownWindow();
        form->ImagePart().SetBackgroundPicture(picturePath);
        form->ImagePart().BackgroundModeComboBox->setCurrentIndex(mode);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // it is sent by hand for whatever listens to it.
        emit form->ImagePart().BackgroundModeComboBox->activated(mode);
        const QString project = Path(QStringLiteral("mode%1.art").arg(mode));
        form->SaveProject(project);
        // The picture named on the command line replaces the project's.
        form->ImagePart().RemoveBackgroundPicture();
        // The order matters: the first project is saved with the picture, this one without it, and
        // then the picture is put back for the export that both runs are compared with.
        form->SaveProject(Path("nopicture.art"));
        form->ImagePart().SetBackgroundPicture(picturePath);
        const QString fromWindow = Path(QStringLiteral("window%1.png").arg(mode));
        // Earlier drawing may have moved the random generator on; a fixed seed right before the
        // export makes its bytes repeatable.
        form->ArtLabel()->ArtFont().Random().SetSeed(0);
        form->ExportImage(fromWindow, 1);
        const QString size = QStringLiteral("%1x%2").arg(form->ArtLabel()->Width()).arg(form->ArtLabel()->Height());

        const RunResult fromProject = RunRender({project, Path("project.png"), "--size", size});
        ASSERT_EQ(fromProject.exitCode, 0) << fromProject.err.toStdString();
        EXPECT_TRUE(ReadAll(Path("project.png")) == ReadAll(fromWindow)) << "from the project";

        // The mode comes from the project; the picture from --background.
        QFile file(Path("nopicture.art"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QStringLiteral("[background]\nMode=%1\n").arg(mode).toUtf8());
        // Closing writes out the buffered text, which the renderer, a separate process, must find
        // in the file.
        file.close();
        const RunResult named =
            RunRender({Path("nopicture.art"), Path("named.png"), "--size", size, "--background", picturePath});
        ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();
        EXPECT_TRUE(ReadAll(Path("named.png")) == ReadAll(fromWindow)) << "from --background";
    }
}

TEST_F(RenderImageCliTest, WriteProjectKeepsRelativePicturePathsRelative)
{
    // A project that names its pictures beside itself, rendered from another folder.
    ASSERT_TRUE(QDir(folder.path()).mkpath("designs/pictures"));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(picture.save(Path("designs/pictures/back.png")));
    // A second colour, so that swapping the two pictures would change the rendered bytes.
    picture.fill(qRgb(200, 20, 90));
    ASSERT_TRUE(picture.save(Path("designs/logo.png")));
    const QByteArray project = "[text]\nText=Relative\n[texture]\nTexture=1\nImage=logo.png\nStyle=1\n"
                               "[background]\nPicture=pictures/back.png\nMode=0\n";
    WriteFile(Path("designs/p.art"), project);
    const RunResult original = RunRender({Path("designs/p.art"), Path("original.png"), "--size", "120x50"});
    ASSERT_EQ(original.exitCode, 0) << original.err.toStdString();

    for (const char* target : {"designs/copy.art", "designs/p.art"}) { // beside it, and over itself
        SCOPED_TRACE(target);
        // Written anew in each round, because the second target is this same file and the run
        // saves over it.
        WriteFile(Path("designs/p.art"), project);
        const RunResult run = RunRender({Path("designs/p.art"), "--write-project", Path(target)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const std::string saved = ReadAll(Path(target)).toStdString();
        // The line breaks on both sides make this match a whole line, so an absolute path that
        // merely ends in logo.png does not pass.
        EXPECT_THAT(saved, HasSubstr("\nImage=logo.png\n"));
        EXPECT_THAT(saved, HasSubstr("\nPicture=pictures/back.png\n"));
        // And it still finds both pictures.
        const RunResult again = RunRender({Path(target), Path("again.png"), "--size", "120x50"});
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_TRUE(ReadAll(Path("again.png")) == ReadAll(Path("original.png"))) << "files differ";
    }
}

TEST_F(RenderImageCliTest, RefusedRequestsExitTwoAndWriteNothing)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    // Status 2 stands for a request that cannot be met as asked, 1 for a picture file that cannot
    // be found. In the third row 16384 / 8 leaves 2048 pixels for 300 letters, so about 7 pixels a
    // letter already go past the limit.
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
        // Exactly one line break: the error is a single line with nothing printed after it.
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_FALSE(QFile::exists(Path("a.png")));
    }
}

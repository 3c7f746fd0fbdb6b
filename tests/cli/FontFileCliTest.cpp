// lettrivex-render and font files: --font-file draws with the file's family
// and --write-project names it beside the project; a missing font file, given
// or named by the project, is an error naming it, and no image is written.
#include "support/FontFileFixture.h"
#include "support/RenderProcess.h"
#include "support/TestFiles.h"

#include <QImage>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {
// Runs the render program as a child process in a temporary folder and judges it by its exit code,
// its standard error and the files it leaves. One test draws the same text three ways, from an
// installed family, from a font file and from the project saved by the second run, and needs equal
// pixels each time. The other feeds it font files that cannot be used. The fixture gives each test
// a folder of its own, which QTemporaryDir removes with the fixture, and Path() places names
// inside it.
class FontFileCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};
} // namespace

TEST_F(FontFileCliTest, DrawsWithTheFileAndSavesItsNameBesideTheProject)
{
    const QString font = CopyTestFont(Path("fonts/face.ttf"));
    WriteFile(Path("installed.art"), "[text]\nText=Serif\n[font]\nFont=" + kTestFontFamily.toUtf8() + "\n");
    // All three runs share one size, since two QImages of different dimensions are never equal.
    const QStringList size{"--size", "300x80"};
    ASSERT_EQ(RunRender(QStringList{Path("installed.art"), Path("installed.png")} + size).exitCode, 0);

    const RunResult run = RunRender(QStringList{Path("from-file.png"), "--text", "Serif", "--font-file", font,
                                                "--write-project", Path("logo.art")} + size);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(Path("from-file.png")), QImage(Path("installed.png")));
    const QByteArray project = ReadExisting(Path("logo.art"));
    // The font was given as a full path, but the project must name it relative to its own folder,
    // where logo.art and fonts/ lie side by side.
    EXPECT_THAT(project.toStdString(), HasSubstr("[fontfile]\nFile=fonts/face.ttf\n"));
    EXPECT_THAT(project.toStdString(), HasSubstr("Font=" + kTestFontFamily.toStdString() + "\n"));

    // The project alone draws the same.
    ASSERT_EQ(RunRender(QStringList{Path("logo.art"), Path("again.png")} + size).exitCode, 0);
    EXPECT_EQ(QImage(Path("again.png")), QImage(Path("installed.png")));
}

TEST_F(FontFileCliTest, AMissingFontFileIsAnErrorAndWritesNothing)
{
    WriteFile(Path("missing.art"), "[text]\nText=Gone\n[fontfile]\nFile=fonts/gone.ttf\n");
    WriteFile(Path("not-a-font.ttf"), "just words");
    // The first case names its font relative to the project, yet the message must hold the full
    // path.
    const struct {
        const char* name;
        QStringList arguments;
        std::string says;
    } cases[] = {
        {"named by the project", {Path("missing.art"), Path("out.png")},
         "Cannot read font file " + Path("fonts/gone.ttf").toStdString() + ": no such file"},
        {"given", {Path("out.png"), "--font-file", Path("gone.ttf")}, Path("gone.ttf").toStdString()},
        {"not a font", {Path("out.png"), "--font-file", Path("not-a-font.ttf")}, "it is not a font file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = RunRender(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err.toStdString(), HasSubstr(c.says));
        EXPECT_EQ(run.err.count('\n'), 1);
        // The cases share one output name, so an image written by an earlier case would also fail
        // the later ones.
        EXPECT_FALSE(QFile::exists(Path("out.png")));
    }
}

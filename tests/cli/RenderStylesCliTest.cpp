// lettrivex-render and styles: --list-styles, --style with and without a
// project (the project's text or --text stays), a user's style found in the
// data folder, styles with pictures without a writable data folder, and an
// unknown name refused with status 2 and the list.
#include "app/ProjectFile.h"
#include "support/RenderProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

class RenderStylesCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    // Runs the program with a data folder of the test's own.
    RunResult Run(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), FDir.filePath(QStringLiteral("data")));
        return RunRender(arguments, environment);
    }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(RenderStylesCliTest, ListsBuiltInThenUserStyles)
{
    const QString folder = FDir.filePath(QStringLiteral("data/Lettrivex/styles"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile own(folder + QStringLiteral("/zz mine.art"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[font]\nSize=70\n");
    own.close();

    const RunResult run = Run({QStringLiteral("--list-styles")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList names = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GE(names.size(), 17);
    EXPECT_TRUE(names.contains(QStringLiteral("gold")));
    EXPECT_EQ(names.constLast(), QStringLiteral("zz mine"));

    // The user's style renders by name.
    const RunResult render = Run({QStringLiteral("--style"), QStringLiteral("zz mine"), QStringLiteral("--write-project"),
                                  Path("out.art")});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_EQ(ReadProjectFile(Path("out.art")).size, 70);
}

// A styles folder others may write in is not used, and the program says so
// where it would have used it.
TEST_F(RenderStylesCliTest, AStylesFolderOthersMayWriteInIsNotUsedAndSaysSo)
{
    const QString folder = FDir.filePath(QStringLiteral("data/Lettrivex/styles"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile own(folder + QStringLiteral("/zz mine.art"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[font]\nSize=70\n");
    own.close();
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));

    const std::string says = "your own styles are not used: other users may write in the folder " + folder.toStdString();
    const RunResult list = Run({QStringLiteral("--list-styles")});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_THAT(list.out.toStdString(), ::testing::Not(HasSubstr("zz mine")));
    EXPECT_THAT(list.err.toStdString(), HasSubstr(says));

    const RunResult render = Run({Path("mine.png"), QStringLiteral("--style"), QStringLiteral("zz mine")});
    EXPECT_EQ(render.exitCode, 2);
    EXPECT_THAT(render.err.toStdString(), HasSubstr(says));
    EXPECT_FALSE(QFile::exists(Path("mine.png")));
}

TEST_F(RenderStylesCliTest, NamesWithHiddenCharactersAreListedEscaped)
{
    // Style files put in the folder by hand: a right-to-left override that
    // would show "zz-evil\u202Egnp" as "zz-evilpng", a line break that would
    // make one name two lines, a zero-width space, a tag character.
    const QString folder = FDir.filePath(QStringLiteral("data/Lettrivex/styles"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString names[] = {QString::fromUtf8("zz-evil\u202Egnp"), QStringLiteral("zz-two\nlines"),
                             QString::fromUtf8("zz-zero\u200Bwidth"), QString::fromUtf8("zz-tag\U000E0041")};
    for (const QString& name : names) {
        QFile style(folder + u'/' + name + QStringLiteral(".art"));
        ASSERT_TRUE(style.open(QIODevice::WriteOnly)) << name.toStdString();
        style.write("[font]\nSize=50\n");
    }

    const RunResult run = Run({QStringLiteral("--list-styles")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList listed = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    for (const char* shown : {"zz-evil\\u202Egnp", "zz-two\\u000Alines", "zz-zero\\u200Bwidth", "zz-tag\\U000E0041"})
        EXPECT_TRUE(listed.contains(QString::fromLatin1(shown))) << shown << " in\n" << run.out.toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("lines"))) << "a name split over two lines";
    EXPECT_FALSE(run.out.contains("\xE2\x80\xAE")) << "the override itself was printed";
}

TEST_F(RenderStylesCliTest, StyleAppliesOverTheProjectAndKeepsItsText)
{
    QFile project(Path("p.art"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("[text]\nText=From the project\n[font]\nSize=20\n");
    project.close();

    RunResult run = Run({Path("p.art"), Path("a.png"), QStringLiteral("--style=gold"), QStringLiteral("--write-project"),
                         Path("a.art")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    TProjectSettings written = ReadProjectFile(Path("a.art"));
    EXPECT_EQ(written.text, QStringLiteral("From the project"));
    EXPECT_EQ(written.size, 46);
    EXPECT_TRUE(written.gradual);
    EXPECT_FALSE(QImage(Path("a.png")).isNull());

    // Without a project, --text is the text.
    run = Run({Path("b.png"), QStringLiteral("--style"), QStringLiteral("night-sky"), QStringLiteral("--text"),
               QStringLiteral("Stars"), QStringLiteral("--write-project"), Path("b.art")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    written = ReadProjectFile(Path("b.art"));
    EXPECT_EQ(written.text, QStringLiteral("Stars"));
    EXPECT_TRUE(written.italic);
    EXPECT_NE(QImage(Path("a.png")), QImage(Path("b.png")));
}

// As a service account or a container runs it: no data folder can be made,
// and the styles with pictures render all the same.
TEST_F(RenderStylesCliTest, StylesWithPicturesNeedNoWritableDataFolder)
{
    QFile notAFolder(Path("not a folder"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Path("not a folder/data"));
    for (const char* style : {"wood", "chalk", "glass"}) {
        SCOPED_TRACE(style);
        const QString image = Path(style) + QStringLiteral(".png");
        const RunResult run = RunRender({image, QStringLiteral("--style"), QString::fromLatin1(style)}, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_FALSE(QImage(image).isNull());
    }
}

TEST_F(RenderStylesCliTest, UnknownStyleIsAUsageErrorListingTheNames)
{
    const RunResult run = Run({Path("c.png"), QStringLiteral("--style"), QStringLiteral("no such style")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err.toStdString(), HasSubstr("no such style"));
    EXPECT_THAT(run.err.toStdString(), HasSubstr("gold"));
    EXPECT_THAT(run.err.toStdString(), HasSubstr("night-sky"));
    EXPECT_FALSE(QFile::exists(Path("c.png")));

    EXPECT_EQ(Run({Path("c.png"), QStringLiteral("--style=")}).exitCode, 2);
}

// --csv FILE: one image per row of a table, its text and file name filled
// from the row; each image the one its filled-in text gives on its own; rows
// split by --shard and drawn by --jobs as lines are; a table the text or the
// name does not fit refused before the first image, naming the row.
#include "support/RenderProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

// Each test gets its own folder, since gtest builds a new fixture for every TEST_F and runs SetUp
// before the body. SetUp puts one project and one table there, Render draws that pair into a named
// subfolder, and the tests compare the resulting files by name and byte.
class CsvBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The noise draws from the generator, so a row drawn with generator state left by another
        // row would differ from the same text drawn alone.
        WriteFile(Path("badge.art"), "[text]\nText={name}, {title}\n[font]\nFont=Liberation Sans\nSize=20\n"
                                     "[shadow]\nShadow=1\nShadowBlur=60\n[effect]\nNoise=30\n");
        // Quotes, a comma and a line break in fields; a blank line; a name twice.
        WriteFile(Path("people.csv"), "\xEF\xBB\xBFname,title\r\n\"Smith, Jo\",\"Chief \"\"Baker\"\"\"\r\n"
                                      "Ada,Engineer\r\n\r\nBo,\"Head\r\nGardener\"\r\nAda,Pilot\r\n");
    }
    QString Path(const QString& name) const { return folder.filePath(name); }
    RunResult Render(const QString& out, QStringList more = {})
    {
        // EXPECT, because gtest's ASSERT macros need a function returning void. mkpath also
        // succeeds on a folder that exists, so several runs can write into one.
        EXPECT_TRUE(QDir().mkpath(Path(out)));
        return RunRender(QStringList{Path("badge.art"), Path(out + "/{name}.png"), "--csv", Path("people.csv"),
                                     "--auto-size"} +
                         more);
    }
    QTemporaryDir folder;
};

TEST_F(CsvBatchTest, EveryRowIsTheImageOfItsFilledInTextOnItsOwn)
{
    const RunResult run = Render("rows");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QByteArray());
    const QMap<QString, QByteArray> rows = FolderContents(Path("rows"));
    // Row 5 repeats the name of row 2 and so takes -2. QMap sorts its keys, and '-' comes before
    // '.', which puts Ada-2.png ahead of Ada.png.
    EXPECT_EQ(rows.keys(), QStringList({"Ada-2.png", "Ada.png", "Bo.png", "Smith, Jo.png"}));
    const QMap<QString, QString> texts{{"Smith, Jo.png", "Smith, Jo, Chief \"Baker\""},
                                       {"Ada.png", "Ada, Engineer"},
                                       {"Bo.png", "Bo, Head\nGardener"}, // the break, as --text takes it: a new line
                                       {"Ada-2.png", "Ada, Pilot"}};
    for (auto text = texts.begin(); text != texts.end(); ++text) {
        SCOPED_TRACE(text.key().toStdString());
        const RunResult alone = RunRender({Path("badge.art"), Path("alone.png"), "--text", text.value(), "--auto-size"});
        ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
        // alone.png is written anew on each pass, so it has to be compared before the next text is
        // drawn.
        EXPECT_TRUE(rows.value(text.key()) == ReadAll(Path("alone.png")));
    }

    // --text takes placeholders too, and {n} is the row's number, the blank line counted.
    ASSERT_TRUE(QDir().mkpath(Path("numbered")));
    // {{ and }} stand for single braces around the placeholder {n}: row 4 gives "{4} Head", a line
    // break, then "Gardener".
    ASSERT_EQ(RunRender({Path("badge.art"), Path("numbered/{n}.png"), "--csv", Path("people.csv"), "--text",
                         "{{{n}}} {title}", "--size", "200x40"})
                  .exitCode,
              0);
    EXPECT_EQ(Entries(Path("numbered")), QStringList({"1.png", "2.png", "4.png", "5.png"}));
    // No table is given here, so {4} has to be drawn as it stands. The size is the same as above
    // because the bytes are compared.
    ASSERT_EQ(RunRender({Path("badge.art"), Path("alone.png"), "--text", "{4} Head\nGardener", "--size", "200x40"}).exitCode, 0);
    EXPECT_TRUE(ReadAll(Path("numbered/4.png")) == ReadAll(Path("alone.png")));

    // Shards split the rows; several jobs draw them; the files are the same.
    for (const char* shard : {"1/3", "2/3", "3/3"})
        ASSERT_EQ(Render("shards", {"--shard", shard, "--jobs", "1"}).exitCode, 0) << shard;
    // The three runs share one folder, so a row left out, or given another suffix than in the
    // whole run, shows in the names.
    EXPECT_TRUE(FolderContents(Path("shards")) == rows);
    ASSERT_EQ(Render("jobs", {"--jobs", "3"}).exitCode, 0);
    EXPECT_TRUE(FolderContents(Path("jobs")) == rows);
}

TEST_F(CsvBatchTest, ATableThatDoesNotFitIsRefusedBeforeTheFirstImage)
{
    // In both tables of uneven rows the first row fits, so a run that drew while still checking
    // would leave Ada.png behind.
    WriteFile(Path("short.csv"), "name,title\nAda,Engineer\nBo\nCy,Cook\n");
    WriteFile(Path("long.csv"), "name,title\nAda,Engineer\nBo,Baker,Extra\n");
    WriteFile(Path("open.csv"), "name,title\nAda,\"Engineer\n");
    WriteFile(Path("twice.csv"), "name,name\nAda,Bo\n");
    // Its one row fills {name}.png to t.png, so the output is the table itself, reached by another
    // spelling of the path.
    WriteFile(Path("t.png"), "name\nt\n");
    const struct {
        const char* name;
        QStringList arguments;
        const char* message;
        // 2 where the arguments, or the table's columns and rows, do not fit together; 1 where the
        // table cannot be read at all.
        int status;
    } cases[] = {
        {"a row with too few fields", {"out/{name}.png", "--csv", "short.csv"},
         "row 2 (line 3) of short.csv has 1 field, but the header has 2", 2},
        {"a row with too many fields", {"out/{name}.png", "--csv", "long.csv"},
         "row 2 (line 3) of long.csv has 3 fields, but the header has 2", 2},
        {"the text names no column", {"out/{n}.png", "--csv", "people.csv", "--text", "{name} {role}"},
         "the text holds {role}, but people.csv has no column of that name", 2},
        {"the project's text names no column", {"p.art", "out/{n}.png", "--csv", "people.csv"},
         "the text holds {surname}", 2},
        {"the name names no column", {"out/{nam}.png", "--csv", "people.csv", "--text", "x"},
         "the output's name holds {nam}", 2},
        {"a column named twice", {"out/{n}.png", "--csv", "twice.csv", "--text", "{name}"},
         "twice.csv has two columns of that name", 2},
        {"a name without a placeholder", {"out/all.png", "--csv", "people.csv"}, "must contain {n}", 2},
        {"a placeholder in the folder", {"{name}/x.png", "--csv", "people.csv"}, "only in the file name", 2},
        {"with --batch", {"out/{n}.png", "--csv", "people.csv", "--batch", "people.csv"}, "cannot be used together", 2},
        {"a quote never closed", {"out/{n}.png", "--csv", "open.csv", "--text", "x"},
         "Cannot read table open.csv: line 2: a quoted field is not closed", 1},
        {"no such table", {"out/{n}.png", "--csv", "none.csv"}, "Cannot read table none.csv: no such file", 1},
        {"the table itself", {"out/../{name}.png", "--csv", "t.png", "--text", "x"},
         "out/../t.png would replace the run's table", 2},
    };
    // people.csv has a name column but no surname, so only the second placeholder is at fault.
    WriteFile(Path("p.art"), "[text]\nText={name} {surname}\n");
    ASSERT_TRUE(QDir().mkpath(Path("out")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use relative names, so the run starts in the test's folder; the messages then
        // hold the names just as the cases give them.
        const RunResult run = RunRender(c.arguments, QProcessEnvironment::systemEnvironment(), folder.path());
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_THAT(run.err.toStdString(), HasSubstr(c.message));
        EXPECT_EQ(run.err.count('\n'), 1);
        // All cases share this folder, so an image left by one would fail the later ones too.
        EXPECT_EQ(Entries(Path("out")), QStringList());
    }
}

} // namespace

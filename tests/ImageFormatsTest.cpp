// The export formats table, the file-name rule, and safe file writing.
#include "app/ImageFormats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <sys/stat.h>

using ::testing::HasSubstr;

namespace {

// Checks the export format table, the choice and recognition of file extensions, and the
// replacement of a file through a writer callback. The first tests are plain lookups. The later
// ones each work in a temporary folder: they compare contents or permission bits, and list the
// folder to catch leftovers. The helpers serve that second group, and reading a file that cannot
// be opened gives an empty array, which no expected content here equals.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test still goes
// on, with the failure recorded.
void WriteText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList Entries(const QTemporaryDir& dir)
{
    // Hidden entries are listed so that a leftover temporary with a leading dot shows up too;
    // sorting by name makes the result comparable with a fixed list.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(ExportFormats, DialogEntriesInFilterOrder)
{
    const auto formats = ExportFormats();
    // Fatal, because the rows are indexed right below.
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_STREQ(formats[0].Description, "Portable Network Graphics (*.png)");
    EXPECT_STREQ(formats[1].Description, "JPEG Image File (*.jpg)");
    EXPECT_STREQ(formats[2].Description, "GIF Image File (*.gif)");
    EXPECT_STREQ(formats[3].Description, "Bitmaps (*.bmp)");
    EXPECT_STREQ(formats[0].Pattern, "*.png");
    EXPECT_STREQ(formats[3].Extension, ".bmp");

    // Filter indexes count from 1 and rows from 0, so GIF is row 2 but index 3. That makes 0 and 5
    // the nearest values outside the table, and both must throw.
    EXPECT_EQ(ExportFormatAt(1), ExportFormat::Png);
    EXPECT_EQ(ExportFormatAt(2), ExportFormat::Jpeg);
    EXPECT_EQ(ExportFormatAt(3), ExportFormat::Gif);
    EXPECT_EQ(ExportFormatAt(4), ExportFormat::Bmp);
    EXPECT_EQ(FilterIndexOf(ExportFormat::Gif), 3);
    EXPECT_THROW(ExportFormatAt(0), std::out_of_range);
    EXPECT_THROW(ExportFormatAt(5), std::out_of_range);

    EXPECT_EQ(ExportFilter(), QStringLiteral("Portable Network Graphics (*.png);;JPEG Image File (*.jpg);;"
                                             "GIF Image File (*.gif);;Bitmaps (*.bmp)"));
}

TEST(CorrectExportFileName, FollowsTheSelectedFilter)
{
    struct Case {
        const char* name;
        int filterIndex;
        const char* expected;
    };
    // Only a dot after the last slash starts an extension. With filter 1, "archive.tar.gz" loses
    // ".gz" and gains ".png"; in "my.folder/picture" the dot comes before the slash, so ".bmp" is
    // simply appended.
    const Case cases[] = {
        {"picture", 2, "picture.jpg"},
        {"photo.jpeg", 2, "photo.jpg"},
        {"photo.png", 3, "photo.gif"},
        {"Photo.PNG", 1, "Photo.PNG"},                       // matching extension kept as typed
        {"my.folder/picture", 4, "my.folder/picture.bmp"},   // a dot in a folder is no extension
        {"/home/u/my.folder/x.JPG", 2, "/home/u/my.folder/x.JPG"},
        {"archive.tar.gz", 1, "archive.tar.png"},            // only the last extension goes
        {"picture.", 4, "picture.bmp"},
        {"a.b\\c", 1, "a.png"},                              // "\" is a file-name character here
        {"12:30.old", 3, "12:30.gif"},                       // and so is ":"
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectExportFileName(QString::fromUtf8(c.name), c.filterIndex), QString::fromUtf8(c.expected))
            << c.name << " with filter " << c.filterIndex;
    EXPECT_THROW(CorrectExportFileName("x.png", 7), std::out_of_range);
}

TEST(FormatFromExtension, KnownExtensionsAnyCase)
{
    EXPECT_EQ(FormatFromExtension("a/b.png"), ExportFormat::Png);
    EXPECT_EQ(FormatFromExtension("b.JPG"), ExportFormat::Jpeg);
    // This spelling is recognised as JPEG, although the renaming rule above turns ".jpeg" into
    // ".jpg".
    EXPECT_EQ(FormatFromExtension("b.Jpeg"), ExportFormat::Jpeg);
    EXPECT_EQ(FormatFromExtension("b.gif"), ExportFormat::Gif);
    EXPECT_EQ(FormatFromExtension("b.BMP"), ExportFormat::Bmp);
}

TEST(FormatFromExtension, UnknownOrMissingExtensionNamesTheFile)
{
    try {
        FormatFromExtension("out/picture.tiff");
        FAIL() << "no error";
    } catch (const EPlatformError& e) {
        EXPECT_THAT(e.what(), HasSubstr("out/picture.tiff"));
        EXPECT_THAT(e.what(), HasSubstr(".tiff"));
    }
    try {
        FormatFromExtension("my.folder/picture");
        FAIL() << "no error";
    } catch (const EPlatformError& e) {
        EXPECT_THAT(e.what(), HasSubstr("my.folder/picture"));
        EXPECT_THAT(e.what(), HasSubstr("no extension"));
    }
}

TEST(WriteFileAtomically, ReplacesTheFileAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bin");
    WriteText(path, "old contents");
    // With the common umask 022 a new file would get 0644, and mkstemp gives 0600, so finding 0640
    // afterwards shows that the old file's mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    WriteFileAtomically(path, [](std::FILE* f) { std::fputs("new", f); });

    EXPECT_EQ(ReadAll(path), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(dir), QStringList{"out.bin"});
}

TEST(WriteFileAtomically, NewFileGetsTheUsualPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fresh.bin");
    // The umask belongs to the whole process, so it is fixed for this one call and then put back
    // for later tests. Under 022, 0666 becomes 0644.
    const mode_t mask = ::umask(022);
    WriteFileAtomically(path, [](std::FILE* f) { std::fputs("x", f); });
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u); // not mkstemp's private 0600
}

TEST(WriteFileAtomically, FailingWriterLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.bin");
    WriteText(path, "precious");

    // The writer throws after it has already produced output, so the target must stay untouched
    // until the writer has returned, and the exception must reach the caller.
    EXPECT_THROW(WriteFileAtomically(path,
                                     [](std::FILE* f) {
                                         std::fputs("half a pic", f);
                                         throw EPlatformError("encoder gave up");
                                     }),
                 EPlatformError);

    EXPECT_EQ(ReadAll(path), QByteArray("precious"));
    EXPECT_EQ(Entries(dir), QStringList{"keep.bin"});
}

TEST(WriteFileAtomically, UnreachableTargetsNameTheFileAndTheReason)
{
    QTemporaryDir dir;
    WriteText(dir.filePath("plain"), "a file, not a folder");
    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.filePath("missing/out.png"), "No such file or directory"},
        {dir.filePath("plain/out.png"), "Not a directory"},
    };
    for (const Case& c : cases) {
        try {
            // The writer does nothing, so the error can only come from the target path.
            WriteFileAtomically(c.path, [](std::FILE*) {});
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const EPlatformError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Unable to write to " + c.path.toStdString()));
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }

    // A folder of the target's name cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
    // This writer succeeds; the folder standing at the target is what makes the call throw.
    EXPECT_THROW(WriteFileAtomically(dir.filePath("taken.png"), [](std::FILE* f) { std::fputs("x", f); }),
                 EPlatformError);
    // The folder survives and no temporary stays beside it. The extra parentheses keep the macro
    // from splitting the list at its comma.
    EXPECT_EQ(Entries(dir), (QStringList{"plain", "taken.png"}));
}

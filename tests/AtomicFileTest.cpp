// Atomic saving: a completed save replaces the file (keeping its permissions
// and any symbolic link), and every kind of failure leaves the previous file
// byte for byte intact, no temporary file behind, and a message that names
// the file and the reason.
#include "platform/AtomicFile.h"

#include "platform/Persistent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Opens with EXPECT_TRUE because the fatal ASSERT macros cannot be used in a function that returns
// a value. After a failed open it returns empty bytes, so the caller's comparison still runs.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Prepares files with plain QFile writes, so the starting state does not depend on the code under
// test. A failed ASSERT here returns from this helper, not from the calling test.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every name in the folder, hidden ones included, so a stray temporary shows.
QStringList Entries(const QString& folder)
{
    // Sorting by name lets callers compare the result with a literal list. On Unix, QDir::System
    // adds broken links, pipes and the like.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Arms the write-failure seam for one scope.
struct FailWritesAfter {
    // The limit is set by a free function and so outlives this object; the destructor clears it
    // even when an exception leaves the scope. Passing nullopt arms no failure.
    explicit FailWritesAfter(std::optional<std::size_t> bytes) { SetAtomicWriteFailureAfter(bytes); }
    ~FailWritesAfter() { SetAtomicWriteFailureAfter(std::nullopt); }
};

} // namespace

TEST(AtomicFile, WritesTheWholeContentThroughEitherForm)
{
    QTemporaryDir dir;
    const QString streamed = dir.filePath("streamed.bin");
    const QString buffered = dir.filePath("buffered.bin");
    const QString empty = dir.filePath("empty.bin");

    // Larger than a stdio buffer, so several writes reach the file.
    const QByteArray block(200000, 'z');
    SaveFileAtomically(streamed, [&](std::FILE* stream) {
        std::fputs("head ", stream);
        std::fputc('!', stream);
        std::fwrite(block.data(), 1, static_cast<std::size_t>(block.size()), stream);
        // "head " is 5 bytes and '!' is 1, hence 6. The position also counts bytes still in the
        // stdio buffer, and shows that the stream started at offset 0.
        EXPECT_EQ(std::ftell(stream), 6 + block.size());
    });
    EXPECT_EQ(ReadAll(streamed), "head !" + block);

    // The explicit length of 4 keeps the bytes after the NUL; without it the array would end at
    // "a".
    const QByteArray withNul("a\0b\xff", 4);
    SaveFileAtomically(buffered, withNul);
    EXPECT_EQ(ReadAll(buffered), withNul);

    // No content must still produce a file, of size 0, rather than skip the save.
    SaveFileAtomically(empty, QByteArray());
    EXPECT_TRUE(QFileInfo::exists(empty));
    EXPECT_EQ(QFileInfo(empty).size(), 0);

    EXPECT_EQ(Entries(dir.path()), (QStringList{"buffered.bin", "empty.bin", "streamed.bin"}));
}

TEST(AtomicFile, TargetNameNearTheFileSystemLimitCanBeSaved)
{
    QTemporaryDir dir;
    // 250 + 4 = 254 bytes, one short of the usual 255-byte limit on a name. A temporary named
    // after the target plus a suffix of two or more characters could not be created.
    const QString longName = dir.filePath(QString(250, 'n') + ".png");
    SaveFileAtomically(longName, QByteArray("x"));
    EXPECT_EQ(ReadAll(longName), "x");
    EXPECT_EQ(Entries(dir.path()).size(), 1);
}

TEST(AtomicFile, ReplacingKeepsPermissionsAndSymbolicLinks)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("target.art");
    const QString link = dir.filePath("link.art");
    WriteAll(target, "old");
    // 0640 is neither the 0600 that mkstemp gives nor the 0644 usual for new files, so a mode that
    // was not carried over shows up.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, link));

    // Saving goes through the link: the content must land in target.art while link.art stays a
    // link.
    SaveFileAtomically(link, QByteArray("new"));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"link.art", "target.art"}));
}

TEST(AtomicFile, FailedSaveLeavesThePreviousFileIntact)
{
    // 16 characters, a newline, a NUL and 10 more characters make 28 bytes.
    const QByteArray previous("previous content\n\0with a NUL", 28);
    const QByteArray replacement(100000, 'n');

    struct Case {
        const char* name;
        QString relativePath;          // inside the temporary folder
        // With nullopt nothing is simulated, and the path itself must make the save fail.
        std::optional<std::size_t> failAfter;
        QString reason;                // %1 is the temporary folder
    };
    // The replacement is 100000 bytes, so the limits 0, 10 and 70000 all strike before it is
    // complete.
    const Case cases[] = {
        {"missing folder", "missing/target.art", std::nullopt, "the folder %1/missing does not exist"},
        {"folder that is a file", "target.art/inner.art", std::nullopt, "%1/target.art is not a folder"},
        {"target is a folder", "folder", std::nullopt, "Is a directory"},
        {"disk full at once", "target.art", 0, "No space left on device"},
        {"disk full part-way", "target.art", 10, "No space left on device"},
        {"disk full after a buffer", "target.art", 70000, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        WriteAll(dir.filePath("target.art"), previous);
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
        // Taken before the save, so the comparison at the end catches both a stray temporary and a
        // lost entry.
        const QStringList before = Entries(dir.path());
        const QString path = dir.filePath(c.relativePath);

        const FailWritesAfter seam(c.failAfter);
        try {
            SaveFileAtomically(path, replacement);
            ADD_FAILURE() << "the save did not fail";
        } catch (const EPlatformError& e) {
            // arg() fills in the folder for reasons that contain %1 and leaves the others
            // unchanged.
            EXPECT_EQ(e.what(), "Unable to write to " + path.toStdString() + ": " + c.reason.arg(dir.path()).toStdString());
        }
        EXPECT_EQ(ReadAll(dir.filePath("target.art")), previous);
        EXPECT_EQ(Entries(dir.path()), before);
    }
}

TEST(AtomicFile, WriterExceptionsAndUncommittedFilesLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("target.art");
    WriteAll(path, "previous");

    // The writer's own exception must reach the caller, and its half-written output must not reach
    // the target.
    EXPECT_THROW(SaveFileAtomically(path,
                                     [](std::FILE* stream) {
                                         std::fputs("half", stream);
                                         throw std::runtime_error("encoder gave up");
                                     }),
                 std::runtime_error);
    {
        // An encoder library that gives up after a failed write: the reason
        // shown is the disk's, not the library's.
        const FailWritesAfter seam(3);
        try {
            SaveFileAtomically(path, [](std::FILE* stream) {
                // fputs may merely fill the stdio buffer, so fflush is needed to make the 10 bytes
                // meet the 3-byte limit inside the writer.
                if (std::fputs("0123456789", stream) < 0 || std::fflush(stream) != 0)
                    throw std::runtime_error("encoder write error");
            });
            ADD_FAILURE() << "the save did not fail";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + path.toStdString() + ": No space left on device");
        }
    }
    {
        // Destroyed at the end of this block without a commit, so never.art must not appear in the
        // listing below.
        TAtomicFile file(dir.filePath("never.art"));
        std::fputs("never committed", file.Stream());
    }
    EXPECT_EQ(ReadAll(path), "previous");
    EXPECT_EQ(Entries(dir.path()), QStringList{"target.art"});
}

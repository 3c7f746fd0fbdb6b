// A batch's files put in place by the writer: each complete under its name
// once Finish returns; a file whose sync fails ends the writing in order,
// the files before it in place and none after it, whatever the order the
// syncs ran in.
#include "cli/BatchFileWriter.h"
#include "platform/AtomicFile.h"
#include "platform/compat/Persistent.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

// Fails the sync of every file of 4 bytes ("fail"; the others hold their 7-byte names).
int FailMarkedFiles(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size == 4) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

TEST(BatchFileWriter, FilesArePlacedInOrderUpToTheFirstThatCannotBeSynced)
{
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "two files fail" : "every file syncs");
        QTemporaryDir folder;
        SetAtomicFileSync(&FailMarkedFiles);
        QStringList expected;
        try {
            TBatchFileWriter writer;
            for (int i = 0; i < 150; ++i) {
                const QString name = QStringLiteral("%1.txt").arg(i, 3, 10, QLatin1Char('0'));
                const bool fails = failing && (i == 70 || i == 90);
                if (!failing || i < 70)
                    expected << name;
                writer.Place(folder.filePath(name), fails ? "fail" : name.toUtf8());
            }
            writer.Finish();
            EXPECT_FALSE(failing) << "no error";
        } catch (const EPlatformError& error) {
            EXPECT_TRUE(failing) << error.what();
            EXPECT_THAT(error.what(), HasSubstr(folder.filePath("070.txt").toStdString() + ": Input/output error"));
        }
        SetAtomicFileSync(nullptr);
        EXPECT_EQ(Entries(folder.path()).join(' ').toStdString(), expected.join(' ').toStdString());
        for (const QString& name : expected)
            EXPECT_EQ(ReadAll(folder.filePath(name)), name.toUtf8());
    }
}

} // namespace

// Atomic saving: a completed save replaces the file (keeping its permissions
// and any symbolic link), and every kind of failure leaves the previous file
// byte for byte intact, no temporary file behind, and a message that names
// the file and the reason. Only a regular file the user may write is ever
// replaced, and a save cut short by a signal leaves nothing behind.
#include "platform/AtomicFile.h"

#include "platform/compat/Persistent.h"
#include "support/FullDiskAfter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Makes every save in one scope use a named temporary file.
struct NamedTemporariesOnly {
    NamedTemporariesOnly() { SetAtomicUnnamedTemporariesAllowed(false); }
    ~NamedTemporariesOnly() { SetAtomicUnnamedTemporariesAllowed(true); }
};

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(Encoded(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

} // namespace

TEST(AtomicFile, WritesTheWholeContentThroughEitherForm)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        std::optional<NamedTemporariesOnly> named;
        if (!unnamed)
            named.emplace();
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
            EXPECT_EQ(std::ftell(stream), 6 + block.size());
        });
        EXPECT_EQ(ReadExisting(streamed), "head !" + block);

        const QByteArray withNul("a\0b\xff", 4);
        SaveFileAtomically(buffered, withNul);
        EXPECT_EQ(ReadExisting(buffered), withNul);

        SaveFileAtomically(empty, QByteArray());
        EXPECT_TRUE(QFileInfo::exists(empty));
        EXPECT_EQ(QFileInfo(empty).size(), 0);

        EXPECT_EQ(EntriesWithSpecialFiles(dir.path()), (QStringList{"buffered.bin", "empty.bin", "streamed.bin"}));
    }
}

TEST(AtomicFile, TargetNameNearTheFileSystemLimitCanBeSaved)
{
    QTemporaryDir dir;
    const QString longName = dir.filePath(QString(250, 'n') + ".png");
    SaveFileAtomically(longName, QByteArray("x"));
    EXPECT_EQ(ReadExisting(longName), "x");
    EXPECT_EQ(EntriesWithSpecialFiles(dir.path()).size(), 1);
}

TEST(AtomicFile, ReplacingKeepsPermissionsAndSymbolicLinks)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("target.art");
    const QString link = dir.filePath("link.art");
    WriteAll(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, link));

    SaveFileAtomically(link, QByteArray("new"));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadExisting(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(EntriesWithSpecialFiles(dir.path()), (QStringList{"link.art", "target.art"}));
}

namespace {

// A disk that cannot sync the new file's content, while one scope lives.
int SyncFailsWithIoError(int)
{
    errno = EIO;
    return -1;
}

struct SyncFails {
    SyncFails() { SetAtomicFileSync(&SyncFailsWithIoError); }
    ~SyncFails() { SetAtomicFileSync(nullptr); }
};

} // namespace

TEST(AtomicFile, FailedSaveLeavesThePreviousFileIntact)
{
    const QByteArray previous("previous content\n\0with a NUL", 28);
    const QByteArray replacement(100000, 'n');

    struct Case {
        const char* name;
        QString relativePath;          // inside the temporary folder
        std::optional<std::size_t> failAfter;
        bool syncFails;
        QString reason;                // %1 is the temporary folder
    };
    const Case cases[] = {
        {"missing folder", "missing/target.art", std::nullopt, false, "the folder %1/missing does not exist"},
        {"folder that is a file", "target.art/inner.art", std::nullopt, false, "%1/target.art is not a folder"},
        {"target is a folder", "folder", std::nullopt, false, "Is a directory"},
        {"disk full at once", "target.art", 0, false, "No space left on device"},
        {"disk full part-way", "target.art", 10, false, "No space left on device"},
        {"disk full after a buffer", "target.art", 70000, false, "No space left on device"},
        {"content cannot be synced", "target.art", std::nullopt, true, "Input/output error"},
    };
    for (const bool unnamed : {true, false}) {
        std::optional<NamedTemporariesOnly> named;
        if (!unnamed)
            named.emplace();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unnamed ? ", unnamed temporary" : ", named temporary"));
            QTemporaryDir dir;
            WriteAll(dir.filePath("target.art"), previous);
            ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
            const QStringList before = EntriesWithSpecialFiles(dir.path());
            const QString path = dir.filePath(c.relativePath);

            const FullDiskAfter seam(c.failAfter);
            std::optional<SyncFails> syncFails;
            if (c.syncFails)
                syncFails.emplace();
            try {
                SaveFileAtomically(path, replacement);
                ADD_FAILURE() << "the save did not fail";
            } catch (const EPlatformError& e) {
                EXPECT_EQ(e.what(), "Unable to write to " + path.toStdString() + ": " +
                                        QString(c.reason).replace("%1", dir.path()).toStdString());
            }
            EXPECT_EQ(ReadExisting(dir.filePath("target.art")), previous);
            EXPECT_EQ(EntriesWithSpecialFiles(dir.path()), before);
        }
    }
}

TEST(AtomicFile, WriterExceptionsAndUncommittedFilesLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("target.art");
    WriteAll(path, "previous");

    EXPECT_THROW(SaveFileAtomically(path,
                                     [](std::FILE* stream) {
                                         std::fputs("half", stream);
                                         throw std::runtime_error("encoder gave up");
                                     }),
                 std::runtime_error);
    {
        // An encoder library that gives up after a failed write: the reason
        // shown is the disk's, not the library's.
        const FullDiskAfter seam(3);
        try {
            SaveFileAtomically(path, [](std::FILE* stream) {
                if (std::fputs("0123456789", stream) < 0 || std::fflush(stream) != 0)
                    throw std::runtime_error("encoder write error");
            });
            ADD_FAILURE() << "the save did not fail";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + path.toStdString() + ": No space left on device");
        }
    }
    {
        TAtomicFile file(dir.filePath("never.art"));
        std::fputs("never committed", file.Stream());
    }
    EXPECT_EQ(ReadExisting(path), "previous");
    EXPECT_EQ(EntriesWithSpecialFiles(dir.path()), QStringList{"target.art"});
}

namespace {

// The access seam: refuses every target and notes what the folder held when
// it was asked, which shows whether a temporary file already existed.
QString g_deniedFolder;
QStringList g_entriesWhenDenied;

int DenyWriting(const char*)
{
    g_entriesWhenDenied = EntriesWithSpecialFiles(g_deniedFolder);
    return EACCES;
}

struct DenyWritingIn {
    explicit DenyWritingIn(const QString& folder)
    {
        g_deniedFolder = folder;
        SetAtomicWriteAccessCheck(&DenyWriting);
    }
    ~DenyWritingIn() { SetAtomicWriteAccessCheck(nullptr); }
};

} // namespace

TEST(AtomicFile, OnlyARegularFileTheUserMayWriteIsReplaced)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.art");
    const QString device = dir.filePath("null.png");
    ASSERT_EQ(::mkfifo(Encoded(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("fifo-link.art")));
    // A character device like /dev/null; making one needs root, as the tests have.
    const bool haveDevice = ::mknod(Encoded(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    WriteAll(dir.filePath("read-only.art"), "old");
    ASSERT_EQ(::chmod(Encoded(dir.filePath("read-only.art")).constData(), 0444), 0);

    const NamedTemporariesOnly named; // so a temporary made too early would show
    struct Case {
        const char* name;
        bool deny;
        const char* reason;
    };
    const Case cases[] = {
        {"fifo.art", false, "it is not a regular file"},
        {"fifo-link.art", false, "it is not a regular file"},
        {"null.png", false, "it is not a regular file"},
        {"read-only.art", true, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (QStringLiteral("null.png") == c.name && !haveDevice) {
            std::fprintf(stderr, "note: no device file case, mknod is not permitted here\n");
            continue;
        }
        const QString path = dir.filePath(c.name);
        const QStringList before = EntriesWithSpecialFiles(dir.path());
        const mode_t kindBefore = ModeOf(path) & S_IFMT;
        std::optional<DenyWritingIn> denied;
        if (c.deny)
            denied.emplace(dir.path());
        g_entriesWhenDenied.clear();
        try {
            SaveFileAtomically(path, QByteArray("new"));
            ADD_FAILURE() << "the save did not fail";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + path.toStdString() + ": " + c.reason);
        }
        EXPECT_EQ(ModeOf(path) & S_IFMT, kindBefore);
        EXPECT_EQ(EntriesWithSpecialFiles(dir.path()), before);
        if (c.deny) {
            EXPECT_EQ(g_entriesWhenDenied, before); // refused before any temporary file
        }
    }
    EXPECT_EQ(ReadExisting(dir.filePath("read-only.art")), "old");
}

TEST(AtomicFile, ReplacedFileKeepsOnlyItsPermissionBits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("target.art");
    struct Case {
        mode_t before;
        mode_t after;
    };
    for (const Case c : {Case{0640, 0640}, Case{04755, 0755}, Case{02750, 0750}, Case{01666, 0666}}) {
        SCOPED_TRACE(c.before);
        WriteAll(path, "old");
        ASSERT_EQ(::chmod(Encoded(path).constData(), c.before), 0);
        SaveFileAtomically(path, QByteArray("new"));
        EXPECT_EQ(ModeOf(path) & 07777, c.after);
    }
}

TEST(AtomicFile, WhereLinksAreRefusedNoLinkIsWrittenThrough)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const QString victim = dir.filePath("victim.txt");
    WriteAll(victim, "someone else's");
    ASSERT_TRUE(QFile::link(victim, dir.filePath("out/Alice.png")));
    ASSERT_TRUE(QFile::link(dir.filePath("created.png"), dir.filePath("out/Bob.png"))); // dangling
    const QStringList before = EntriesWithSpecialFiles(dir.path());

    const TRefuseLinkTargets noLinks;
    for (const char* name : {"out/Alice.png", "out/Bob.png"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        try {
            SaveFileAtomically(path, QByteArray("new"));
            ADD_FAILURE() << "the save did not fail";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + path.toStdString() + ": it is a symbolic link");
        }
        EXPECT_TRUE(S_ISLNK(ModeOf(path)));
    }
    EXPECT_EQ(ReadExisting(victim), "someone else's");
    EXPECT_EQ(EntriesWithSpecialFiles(dir.path()), before);
    EXPECT_EQ(EntriesWithSpecialFiles(dir.filePath("out")), (QStringList{"Alice.png", "Bob.png"}));

    // A plain name is saved as ever.
    SaveFileAtomically(dir.filePath("out/Carol.png"), QByteArray("new"));
    EXPECT_EQ(ReadExisting(dir.filePath("out/Carol.png")), "new");
}

// A save cut short by a signal: a child process starts a save, writes part of
// it and waits; the test then sends the signal. Whatever the signal, the
// folder afterwards holds exactly what it held before, and with an unnamed
// temporary it never shows anything else, not even while the save runs.
TEST(AtomicFile, InterruptedSaveLeavesNothingBehind)
{
    struct Case {
        int signalNumber;
        bool unnamed;
    };
    const Case cases[] = {
        {SIGTERM, true}, {SIGKILL, true}, {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signalNumber)) + (c.unnamed ? ", unnamed" : ", named"));
        QTemporaryDir dir;
        const QString path = dir.filePath("h.bmp");
        WriteAll(path, "previous");
        const QStringList before = EntriesWithSpecialFiles(dir.path());
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a newly started program: default dispositions, then the handlers.
            for (const int s : {SIGINT, SIGTERM, SIGHUP})
                std::signal(s, SIG_DFL);
            SetAtomicUnnamedTemporariesAllowed(c.unnamed);
            RemoveTemporaryFilesOnTermination();
            try {
                TAtomicFile file(path);
                const QByteArray part(300000, 'p');
                std::fwrite(part.data(), 1, static_cast<std::size_t>(part.size()), file.Stream());
                std::fflush(file.Stream());
                const char byte = 'r';
                (void)!::write(ready[1], &byte, 1);
                for (;;)
                    ::pause();
            } catch (...) {
            }
            ::_exit(3);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(started) << "the child could not start its save";
        if (started) {
            // Unnamed, nothing shows; named, its one hidden temporary.
            EXPECT_EQ(EntriesWithSpecialFiles(dir.path()).size(), before.size() + (c.unnamed ? 0 : 1));
        }
        ::kill(child, c.signalNumber);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber) << "status " << status;
        EXPECT_EQ(EntriesWithSpecialFiles(dir.path()), before);
        EXPECT_EQ(ReadExisting(path), "previous");
    }
}

// A named temporary left by a save killed outright (SIGKILL runs no handler)
// is removed by the next run; one whose process still runs is not, nor one
// another machine made in a shared folder, nor any other hidden file.
TEST(AtomicFile, StaleTemporariesOfKilledSavesAreRemovedByALaterRun)
{
    QTemporaryDir dir;
    WriteAll(dir.filePath("h.bmp"), "previous");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetAtomicUnnamedTemporariesAllowed(false);
        try {
            TAtomicFile file(dir.filePath("h.bmp"));
            std::fputs("partial", file.Stream());
            std::fflush(file.Stream());
            const char byte = 'r';
            (void)!::write(ready[1], &byte, 1);
            for (;;)
                ::pause();
        } catch (...) {
        }
        ::_exit(3);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_EQ(Entries(dir.path()).size(), 2) << "the killed save's temporary";

    // The killed save's name: .h.bmp.MACHINE-PID-RANDOM.tmp
    const QString killed = Entries(dir.path()).first();
    const QStringList parts = killed.section(u'.', -2, -2).split(u'-');
    ASSERT_EQ(parts.size(), 3) << killed.toStdString();
    const QString machine = parts[0];
    const QString dead = QString::number(child);
    // A save under way on this machine, one of another machine, and a file of the user's own.
    const QStringList kept{".g.png." + machine + "-" + QString::number(::getppid()) + "-abc.tmp",
                           ".g.png." + QString(machine).replace(0, 1, machine[0] == u'0' ? u'1' : u'0') + "-" + dead +
                               "-abc.tmp",
                           ".notes.tmp"};
    for (const QString& name : kept)
        WriteAll(dir.filePath(name), "kept");
    EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 1);
    QStringList expected = kept;
    expected << "h.bmp";
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(ReadExisting(dir.filePath("h.bmp")), "previous");
}

namespace {

int g_folderSyncs = 0;

int CountFolderSync(int)
{
    ++g_folderSyncs;
    return 0;
}

// Counts the folder syncs of saves while one scope lives.
struct FolderSyncsCounted {
    FolderSyncsCounted() { g_folderSyncs = 0; SetAtomicFolderSync(&CountFolderSync); }
    ~FolderSyncsCounted() { SetAtomicFolderSync(nullptr); }
};

} // namespace

// A new file linked straight to its name needs no folder sync to stay whole
// or absent; anything renamed into place (a replaced file, or a new one from
// a named temporary) still has its folder synced, unless the caller does it.
TEST(AtomicFile, FolderIsSyncedWhereARenameMustBeMadeDurable)
{
    using TSync = TAtomicFile::TFolderSync;
    const struct {
        const char* what;
        TSync sync;
        bool replacing;
        bool unnamed;
        int folderSyncs;
    } cases[] = {
        {"new file, synced now", TSync::Now, false, true, 1},
        {"replaced file, synced now", TSync::Now, true, true, 1},
        {"new file, left to the caller", TSync::ByCaller, false, true, 0},
        {"new file, when renamed", TSync::WhenRenamed, false, true, 0},
        {"replaced file, when renamed", TSync::WhenRenamed, true, true, 1},
        {"new file from a named temporary, when renamed", TSync::WhenRenamed, false, false, 1},
        {"replaced file from a named temporary, when renamed", TSync::WhenRenamed, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString target = folder.filePath("image.png");
        if (c.replacing)
            WriteAll(target, "old");
        std::optional<NamedTemporariesOnly> named;
        if (!c.unnamed)
            named.emplace();
        const FolderSyncsCounted counted;
        SaveFileAtomically(target, [](std::FILE* stream) { std::fputs("new", stream); }, c.sync);
        EXPECT_EQ(g_folderSyncs, c.folderSyncs);
        EXPECT_EQ(ReadAll(target), QByteArray("new"));
    }
}

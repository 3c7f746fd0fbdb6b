// Temporary-file-and-rename saving. The stream handed to writers is a stdio
// stream over our own write function (fopencookie), so the first write error
// is kept with its errno for the message, and tests can make a write fail
// part-way through exactly where production code writes.
#include "platform/AtomicFile.h"

#include "platform/compat/Persistent.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
#include <limits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<std::size_t> g_failWritesAfter;
bool g_unnamedTemporariesAllowed = true;
int g_refuseLinkTargetScopes = 0;

// The effective user's right to write, which is what opening the file for
// writing would be judged by; renaming over it needs only the folder's.
int EffectiveWriteAccess(const char* encodedPath)
{
    return ::faccessat(AT_FDCWD, encodedPath, W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

TWriteAccessCheck g_writeAccessCheck = &EffectiveWriteAccess;
TFileSync g_syncFile = &::fsync;
TFileSync g_syncFolder = &::fsync;

std::string DescribeError(int errorCode)
{
    return std::strerror(errorCode);
}

[[noreturn]] void Refuse(const QString& path, const std::string& reason)
{
    throw EPlatformError("Unable to write to " + path.toStdString() + ": " + reason);
}

// Why the temporary file could not be created, in words about the folder
// when the folder is the problem.
std::string DescribeCreateError(const QString& folder, int errorCode)
{
    if (errorCode == ENOENT || errorCode == ENOTDIR) {
        const QFileInfo info(folder);
        if (!info.exists())
            return "the folder " + folder.toStdString() + " does not exist";
        if (!info.isDir())
            return folder.toStdString() + " is not a folder";
    }
    return DescribeError(errorCode);
}

// A symbolic link stays a link: the file it points to is the one replaced.
QString ResolveLink(const QString& path)
{
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    if (!target.isEmpty())
        return target;
    return info.symLinkTarget(); // dangling: create what it points to
}

// The file a save would replace, checked before any temporary file exists.
struct TTarget {
    QByteArray encodedPath;
    std::optional<mode_t> mode; // of the file being replaced
};

TTarget CheckTarget(const QString& path)
{
    QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0)
        return {encoded, std::nullopt}; // a new file, or a folder problem that creating the temporary reports
    if (S_ISLNK(info.st_mode)) {
        if (g_refuseLinkTargetScopes > 0)
            Refuse(path, "it is a symbolic link");
        encoded = QFile::encodeName(ResolveLink(path));
        if (::stat(encoded.constData(), &info) != 0)
            return {encoded, std::nullopt};
    }
    if (S_ISDIR(info.st_mode))
        Refuse(path, DescribeError(EISDIR));
    // Renaming over a device or a FIFO would replace it with a plain file.
    if (!S_ISREG(info.st_mode))
        Refuse(path, "it is not a regular file");
    if (const int denied = g_writeAccessCheck(encoded.constData()))
        Refuse(path, DescribeError(denied));
    return {encoded, info.st_mode};
}

// A hidden name beside the target, so the rename stays within one file
// system and never replaces anything but the target. Only the start of the
// target's name goes into it, so a target name near the file system's limit
// still leaves room for the suffix.
// This machine, in the names of its temporary files: a folder that several
// machines write into (a network share) holds their temporaries side by
// side, and a process id means something only on the machine that gave it.
QString MachineTag()
{
    static const QString tag = [] {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (const char* c = host; *c; ++c)
            hash = (hash ^ std::uint8_t(*c)) * 16777619u;
        return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
    }();
    return tag;
}

// The machine's tag and the process's id in it tell a later run whether the
// save that made it may still be under way (RemoveStaleTemporaries).
QByteArray TemporaryName(const QString& folder, const QString& targetName)
{
    const QString suffix = MachineTag() + u'-' + QString::number(::getpid()) + u'-' +
                           QString::number(QRandomGenerator::global()->generate64(), 36);
    return QFile::encodeName(folder + "/." + targetName.left(64) + "." + suffix + ".tmp");
}

// The id of the process on this machine that made a temporary file named
// by TemporaryName, or 0 for any other name (another machine's too).
pid_t TemporaryFileOwner(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.([0-9a-f]{8})-([1-9][0-9]{0,9})-[0-9a-z]{1,13}\\.tmp$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch() || match.captured(1) != MachineTag())
        return 0;
    bool ok = false;
    const qlonglong pid = match.captured(2).toLongLong(&ok);
    return ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

// Linking an unnamed file into a folder goes through its /proc entry, which
// needs no privilege (linkat with AT_EMPTY_PATH may).
bool UnnamedTemporariesLinkable()
{
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

// The named temporary files of unfinished saves, readable from a signal
// handler: fixed slots, each claimed, filled and then published.
class TCleanupList {
public:
    // The slot holding the path, or -1 when the path cannot be kept (too long,
    // or every slot taken): that file is then only removed by the save itself.
    int Add(const QByteArray& path)
    {
        if (path.size() >= PATH_MAX)
            return -1;
        for (int i = 0; i < kSlots; ++i) {
            int expected = kFree;
            if (m_slots[i].state.compare_exchange_strong(expected, kFilling)) {
                std::memcpy(m_slots[i].path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
                m_slots[i].state.store(kReady);
                return i;
            }
        }
        return -1;
    }

    void Remove(int slot)
    {
        if (slot >= 0)
            m_slots[slot].state.store(kFree);
    }

    // Async-signal-safe.
    void UnlinkAll()
    {
        for (Slot& slot : m_slots)
            if (slot.state.load() == kReady)
                ::unlink(slot.path);
    }

private:
    static constexpr int kSlots = 32;
    enum { kFree, kFilling, kReady };
    struct Slot {
        std::atomic<int> state{kFree};
        char path[PATH_MAX];
    };
    Slot m_slots[kSlots];
};

TCleanupList g_cleanup;

extern "C" void RemoveTemporariesAndResignal(int signalNumber)
{
    g_cleanup.UnlinkAll();
    // The handler was reset on entry (SA_RESETHAND): the signal, pending
    // until the handler returns, ends the program as it would have.
    ::raise(signalNumber);
}

} // namespace

struct TAtomicFile::TSink {
    int fd = -1;
    bool unnamed = false;   // O_TMPFILE: no name until Commit links it
    QByteArray tempPath;    // encoded for the file system; empty while unnamed
    QByteArray targetPath;
    QString folder;         // where the temporary lives
    QString targetName;     // the target's own file name
    int cleanupSlot = -1;
    std::size_t bytesWritten = 0;
    int error = 0; // first errno seen by a write or seek

    static ssize_t Write(void* cookie, const char* data, std::size_t size)
    {
        auto* sink = static_cast<TSink*>(cookie);
        std::size_t allowed = size;
        if (g_failWritesAfter)
            allowed = std::min(size, *g_failWritesAfter > sink->bytesWritten ? *g_failWritesAfter - sink->bytesWritten : 0);
        std::size_t done = 0;
        while (done < allowed) {
            const ssize_t n = ::write(sink->fd, data + done, allowed - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                sink->Record(errno);
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        sink->bytesWritten += done;
        if (done < size && sink->error == 0)
            sink->Record(ENOSPC); // the test seam, or a short write
        return static_cast<ssize_t>(done);
    }

    static int Seek(void* cookie, off64_t* offset, int whence)
    {
        auto* sink = static_cast<TSink*>(cookie);
        const off64_t result = ::lseek64(sink->fd, *offset, whence);
        if (result < 0) {
            sink->Record(errno);
            return -1;
        }
        *offset = result;
        return 0;
    }

    // The descriptor is closed by Commit/Discard, which need it after fclose.
    static int Close(void*) { return 0; }

    void Record(int errorCode)
    {
        if (error == 0)
            error = errorCode;
        errno = errorCode;
    }

    // The temporary file now has the name tempPath; a termination signal
    // from here on removes it.
    void Named(QByteArray path)
    {
        tempPath = std::move(path);
        cleanupSlot = g_cleanup.Add(tempPath);
    }
};

TAtomicFile::TAtomicFile(const QString& path)
    : m_path(path)
    , m_sink(std::make_unique<TSink>())
{
    if (path.isEmpty())
        throw EPlatformError("Unable to write to : no file name given");

    const TTarget target = CheckTarget(path);
    m_sink->targetPath = target.encodedPath;
    const QFileInfo targetInfo(QFile::decodeName(target.encodedPath));
    m_sink->folder = targetInfo.path();
    m_sink->targetName = targetInfo.fileName();
    CreateTemporary(m_sink->folder, m_sink->targetName);

    // The permission bits only: a set-user-ID bit on what is now a new file
    // would hand its owner's rights to content nobody vetted.
    if (target.mode)
        ::fchmod(m_sink->fd, *target.mode & 0777);

    const cookie_io_functions_t io{nullptr, &TSink::Write, &TSink::Seek, &TSink::Close};
    m_stream = ::fopencookie(m_sink.get(), "w", io);
    if (!m_stream)
        Fail(errno);
}

void TAtomicFile::CreateTemporary(const QString& folder, const QString& targetName)
{
    if (g_unnamedTemporariesAllowed && UnnamedTemporariesLinkable()) {
        m_sink->fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_sink->fd >= 0) {
            m_sink->unnamed = true;
            return;
        }
        // Not supported here, or the folder is the problem: the named way
        // tells which.
    }
    for (int attempt = 0; attempt < 100 && m_sink->fd < 0; ++attempt) {
        const QByteArray name = TemporaryName(folder, targetName);
        m_sink->fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_sink->fd >= 0)
            m_sink->Named(name);
        else if (errno != EEXIST)
            break;
    }
    if (m_sink->fd < 0)
        throw EPlatformError("Unable to write to " + m_path.toStdString() + ": " + DescribeCreateError(folder, errno));
}

TAtomicFile::~TAtomicFile()
{
    if (!m_committed)
        Discard();
}

std::FILE* TAtomicFile::Stream() const
{
    return m_stream;
}

void TAtomicFile::StartWriteBack()
{
    if (m_committed || !m_stream)
        throw std::logic_error("TAtomicFile::StartWriteBack called after the file was committed or discarded");
    if (std::fflush(m_stream) != 0 || std::ferror(m_stream))
        Fail(m_sink->error ? m_sink->error : (errno ? errno : EIO));
    // Only a hint: Commit's fsync is what makes the content durable.
    ::sync_file_range(m_sink->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TAtomicFile::SyncContent()
{
    if (m_committed || !m_stream)
        throw std::logic_error("TAtomicFile::SyncContent called after the file was synced, committed or discarded");

    const bool flushed = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    if (!flushed)
        Fail(m_sink->error ? m_sink->error : (errno ? errno : EIO));
    std::fclose(m_stream);
    m_stream = nullptr;

    // The content must be on the disk before the name points at it: a crash
    // after the rename would otherwise leave a target with missing blocks.
    if (g_syncFile(m_sink->fd) != 0)
        Fail(errno);
    m_synced = true;
}

void TAtomicFile::Commit(TFolderSync folderSync)
{
    if (m_committed || (!m_stream && !m_synced))
        throw std::logic_error("TAtomicFile::Commit called after the file was committed or discarded");
    if (!m_synced)
        SyncContent();
    // A new file's name is given by linking the unnamed file straight to
    // it, which never replaces anything (a name that appeared meanwhile makes
    // it fail, and the rename below replaces that name itself).
    if (m_sink->unnamed && LinkedAsNewTarget()) {
        ::close(m_sink->fd); // synced already: nothing of the content is left to report
        m_sink->fd = -1;
        m_committed = true;
        if (folderSync == TFolderSync::Now)
            SyncFolder(m_sink->folder);
        return;
    }
    if (m_sink->unnamed)
        LinkUnnamedTemporary(m_sink->folder, m_sink->targetName);
    const int fd = m_sink->fd;
    m_sink->fd = -1;
    if (::close(fd) != 0)
        Fail(errno);
    // Linking straight onto the target is impossible (linkat never replaces),
    // so even an unnamed file is renamed over it from a name of its own.
    if (::rename(m_sink->tempPath.constData(), m_sink->targetPath.constData()) != 0)
        Fail(errno);
    g_cleanup.Remove(m_sink->cleanupSlot);
    m_sink->cleanupSlot = -1;
    m_committed = true;

    // Make the rename itself durable.
    if (folderSync != TFolderSync::ByCaller)
        SyncFolder(m_sink->folder);
}

bool TAtomicFile::LinkedAsNewTarget()
{
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(m_sink->fd);
    if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, m_sink->targetPath.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        Fail(errno);
    return false;
}

void TAtomicFile::LinkUnnamedTemporary(const QString& folder, const QString& targetName)
{
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(m_sink->fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryName(folder, targetName);
        if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_sink->Named(name);
            return;
        }
        if (errno != EEXIST)
            Fail(errno);
    }
    Fail(EEXIST);
}

void TAtomicFile::ThrowIfWriteFailed()
{
    if (m_stream && std::ferror(m_stream))
        Fail(m_sink->error ? m_sink->error : EIO);
}

void TAtomicFile::Fail(int errorCode)
{
    Discard();
    throw EPlatformError("Unable to write to " + m_path.toStdString() + ": " + DescribeError(errorCode));
}

void TAtomicFile::Discard()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_sink->fd >= 0) {
        ::close(m_sink->fd); // an unnamed temporary is gone with its last descriptor
        m_sink->fd = -1;
    }
    if (!m_sink->tempPath.isEmpty()) {
        ::unlink(m_sink->tempPath.constData());
        m_sink->tempPath.clear();
    }
    g_cleanup.Remove(m_sink->cleanupSlot);
    m_sink->cleanupSlot = -1;
}

void SaveFileAtomically(const QString& path, const std::function<void(std::FILE*)>& writeContent,
                        TAtomicFile::TFolderSync folderSync)
{
    TAtomicFile file(path);
    try {
        writeContent(file.Stream());
    } catch (...) {
        file.ThrowIfWriteFailed();
        throw;
    }
    file.Commit(folderSync);
}

void SaveFileAtomically(const QString& path, QByteArrayView content)
{
    SaveFileAtomically(path, [content](std::FILE* stream) {
        if (!content.isEmpty())
            std::fwrite(content.data(), 1, static_cast<std::size_t>(content.size()), stream);
    });
}

void SyncFolder(const QString& folder)
{
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        g_syncFolder(folderFd);
        ::close(folderFd);
    }
}

int RemoveStaleTemporaries(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const pid_t owner = TemporaryFileOwner(name);
        if (owner == 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

void CheckSaveTarget(const QString& path)
{
    if (path.isEmpty())
        throw EPlatformError("Unable to write to : no file name given");
    CheckTarget(path);
}

TRefuseLinkTargets::TRefuseLinkTargets()
{
    ++g_refuseLinkTargetScopes;
}

TRefuseLinkTargets::~TRefuseLinkTargets()
{
    --g_refuseLinkTargetScopes;
}

void RemoveTemporaryFilesOnTermination()
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = &RemoveTemporariesAndResignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void SetAtomicWriteFailureAfter(std::optional<std::size_t> byteCount)
{
    g_failWritesAfter = byteCount;
}

void SetAtomicWriteAccessCheck(TWriteAccessCheck check)
{
    g_writeAccessCheck = check ? check : &EffectiveWriteAccess;
}

void SetAtomicFileSync(TFileSync sync)
{
    g_syncFile = sync ? sync : &::fsync;
}

void SetAtomicFolderSync(TFileSync sync)
{
    g_syncFolder = sync ? sync : &::fsync;
}

void SetAtomicUnnamedTemporariesAllowed(bool allowed)
{
    g_unnamedTemporariesAllowed = allowed;
}

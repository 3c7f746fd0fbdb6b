// Temporary-file-and-rename saving. The stream handed to writers is a stdio
// stream over our own write function (fopencookie), so the first write error
// is kept with its errno for the message, and tests can make a write fail
// part-way through exactly where production code writes.
#include "platform/AtomicFile.h"

#include "platform/Persistent.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<std::size_t> g_failWritesAfter;

std::string DescribeError(int errorCode)
{
    return std::strerror(errorCode);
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
QString ResolveTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
        return info.symLinkTarget(); // dangling: create what it points to
    }
    return path;
}

} // namespace

struct TAtomicFile::TSink {
    int fd = -1;
    QByteArray tempPath; // encoded for the file system
    QByteArray targetPath;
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
};

TAtomicFile::TAtomicFile(const QString& path)
    : m_path(path)
    , m_sink(std::make_unique<TSink>())
{
    if (path.isEmpty())
        throw EPlatformError("Unable to write to : no file name given");

    const QString target = ResolveTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.path();
    m_sink->targetPath = QFile::encodeName(target);

    // A hidden name beside the target, so the rename stays within one file
    // system and never replaces anything but the target. Only the start of
    // the target's name goes into it, so a target name near the file
    // system's limit still leaves room for the suffix.
    const QString stem = targetInfo.fileName().left(64);
    for (int attempt = 0; attempt < 100 && m_sink->fd < 0; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
        const QString tempName = folder + "/." + stem + "." + suffix + ".tmp";
        m_sink->tempPath = QFile::encodeName(tempName);
        m_sink->fd = ::open(m_sink->tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_sink->fd < 0 && errno != EEXIST)
            break;
    }
    if (m_sink->fd < 0)
        throw EPlatformError("Unable to write to " + path.toStdString() + ": " + DescribeCreateError(folder, errno));

    struct stat previous {};
    if (::stat(m_sink->targetPath.constData(), &previous) == 0 && S_ISREG(previous.st_mode))
        ::fchmod(m_sink->fd, previous.st_mode & 07777);

    const cookie_io_functions_t io{nullptr, &TSink::Write, &TSink::Seek, &TSink::Close};
    m_stream = ::fopencookie(m_sink.get(), "w", io);
    if (!m_stream) {
        const int errorCode = errno;
        Discard();
        throw EPlatformError("Unable to write to " + path.toStdString() + ": " + DescribeError(errorCode));
    }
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

void TAtomicFile::Commit()
{
    if (m_committed || !m_stream)
        throw std::logic_error("TAtomicFile::Commit called after the file was committed or discarded");

    const bool flushed = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    if (!flushed)
        Fail(m_sink->error ? m_sink->error : (errno ? errno : EIO));
    std::fclose(m_stream);
    m_stream = nullptr;

    if (::fsync(m_sink->fd) != 0)
        Fail(errno);
    const int fd = m_sink->fd;
    m_sink->fd = -1;
    if (::close(fd) != 0)
        Fail(errno);
    if (::rename(m_sink->tempPath.constData(), m_sink->targetPath.constData()) != 0)
        Fail(errno);
    m_committed = true;

    // Make the rename itself durable; the file is already in place, so a
    // folder that cannot be synced is no reason to report a failure.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(m_sink->targetPath)).path());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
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
        ::close(m_sink->fd);
        m_sink->fd = -1;
    }
    if (!m_sink->tempPath.isEmpty()) {
        ::unlink(m_sink->tempPath.constData());
        m_sink->tempPath.clear();
    }
}

void SaveFileAtomically(const QString& path, const std::function<void(std::FILE*)>& writeContent)
{
    TAtomicFile file(path);
    try {
        writeContent(file.Stream());
    } catch (...) {
        file.ThrowIfWriteFailed();
        throw;
    }
    file.Commit();
}

void SaveFileAtomically(const QString& path, QByteArrayView content)
{
    SaveFileAtomically(path, [content](std::FILE* stream) {
        if (!content.isEmpty())
            std::fwrite(content.data(), 1, static_cast<std::size_t>(content.size()), stream);
    });
}

void SetAtomicWriteFailureAfter(std::optional<std::size_t> byteCount)
{
    g_failWritesAfter = byteCount;
}

/*
 * Judges whether a folder is private and whether a name is a plain file, and reads whole files
 * under a size cap. MakePrivateFolder ends in PrivateFolderProblem, so a folder that was already
 * there passes the same test as a new one. The checks answer with text, empty for no problem,
 * while ReadPrivateFile throws through FailToRead. Reading does not check the folder, so a caller
 * that relies on its privacy checks it first.
 */
#include "platform/PrivateFiles.h"

#include "platform/compat/Persistent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Closes the descriptor on every way out of ReadPrivateFile, a throw from FailToRead included.
struct TDescriptor {
    int fd;
    ~TDescriptor() { ::close(fd); }
};

[[noreturn]] void FailToRead(const QString& path, const QString& reason)
{
    throw EPlatformError(QStringLiteral("Cannot read %1: %2").arg(path, reason).toStdString());
}
} // namespace

QString PrivateFolderProblem(const QString& folder)
{
    struct stat info {};
    // stat follows links, so a link to a folder is judged by the folder it leads to.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {}; // not there: nothing in it to trust or distrust
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the folder %1 belongs to another user (remove it, or have its owner remove it)").arg(folder);
    // Only write bits count: 0755 passes, while 0770 fails on the group's bit.
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("other users may write in the folder %1 (\"chmod 700 %1\" makes it yours alone)").arg(folder);
    return {};
}

QString MakePrivateFolder(const QString& folder)
{
    const QString above = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(above))
        return QStringLiteral("cannot create the folder %1").arg(above);
    // Made private as it is made, so no one else can put a file in it first.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("cannot create the folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return PrivateFolderProblem(folder);
}

QString PlainFileProblem(const QString& path)
{
    struct stat info {};
    // lstat describes the link itself; with stat the S_ISLNK test below could never hold.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    return {};
}

std::optional<QByteArray> ReadPrivateFile(const QString& path, qint64 maxBytes, const QString& what)
{
    const QString& named = what.isEmpty() ? path : what;
    // O_NOFOLLOW makes a link as the last part of the path fail with ELOOP. O_NONBLOCK lets a FIFO
    // open at once, for the file type test below to turn away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        FailToRead(named, errno == ELOOP ? QStringLiteral("it is a symbolic link")
                                        : QString::fromLocal8Bit(std::strerror(errno)));
    }
    const TDescriptor guard{fd};
    struct stat info {};
    // Asks about the open descriptor, so the file checked is the one read even if the name is
    // replaced meanwhile.
    if (::fstat(fd, &info) != 0)
        FailToRead(named, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        FailToRead(named, QStringLiteral("it is not a regular file"));
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes, more than the program ever writes there").arg(maxBytes);
    if (info.st_size > maxBytes)
        FailToRead(named, tooLarge);
    // Read to the end rather than trusting st_size, within the cap.
    QByteArray content;
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailToRead(named, QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (n == 0)
            return content;
        // The file may grow after fstat. With maxBytes 100000, a chunk of 65536 and one of 34464
        // pass; one byte more throws.
        if (content.size() + n > maxBytes)
            FailToRead(named, tooLarge);
        content.append(chunk.data(), n);
    }
}

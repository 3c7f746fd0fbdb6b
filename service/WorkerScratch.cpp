// The render service's scratch folders.
#include "service/WorkerScratch.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NOFOLLOW makes opening a symbolic link fail and O_DIRECTORY does the same for a plain file, so
// a descriptor opened with these flags is a real folder.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A listing of the open folder from its start (a duplicate descriptor
// shares the folder's reading position), or null.
DIR* ListingOf(int folder)
{
    // closedir() closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's folder stays open for the unlinkat() and openat() calls that follow.
    const int listingFd = ::dup(folder);
    DIR* listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    // A failed fdopendir() leaves the duplicate with the caller, while a successful one hands it
    // to the listing.
    if (!listing && listingFd >= 0)
        ::close(listingFd);
    if (listing)
        ::rewinddir(listing);
    return listing;
}

// Removes everything inside the open folder; a link is removed, never followed.
void RemoveContents(int folder)
{
    DIR* listing = ListingOf(folder);
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // Plain unlinkat() removes files and links alike and fails with EISDIR on a folder, which
        // is the one case that goes on to the recursion. An entry that fails otherwise stays, and
        // the caller's removal of the folder then fails.
        if (::unlinkat(folder, name, 0) == 0 || errno != EISDIR)
            continue;
        const int inner = ::openat(folder, name, kOpenFolder);
        if (inner < 0)
            continue;
        RemoveContents(inner);
        ::close(inner);
        ::unlinkat(folder, name, AT_REMOVEDIR);
    }
    ::closedir(listing);
}

bool IsEmptyFolder(int folder)
{
    DIR* listing = ListingOf(folder);
    if (!listing)
        return false;
    bool empty = true;
    while (const dirent* entry = ::readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    ::closedir(listing);
    return empty;
}

} // namespace

bool RemoveFolderTree(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), kOpenFolder);
    // A folder that does not exist counts as removed, so removing it twice still gives true.
    if (fd < 0)
        return errno == ENOENT;
    RemoveContents(fd);
    ::close(fd);
    // rmdir() only takes an empty folder, so anything RemoveContents() had to leave behind shows
    // up here as false.
    return ::rmdir(path.constData()) == 0 || errno == ENOENT;
}

int RemoveLeftoverScratch(const QString& parent)
{
    const int parentFd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return 0;
    DIR* listing = ListingOf(parentFd);
    if (!listing) {
        ::close(parentFd);
        return 0;
    }
    int removed = 0;
    const size_t prefixLength = std::strlen(kServiceScratchPrefix);
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, kServiceScratchPrefix, prefixLength) != 0)
            continue;
        const int folder = ::openat(parentFd, name, kOpenFolder); // a link or a file fails here
        if (folder < 0)
            continue;
        struct stat info {};
        // Only this user's, and only one no running service holds.
        const bool leftover = ::fstat(folder, &info) == 0 && info.st_uid == ::geteuid() &&
                              ::flock(folder, LOCK_EX | LOCK_NB) == 0 && !IsEmptyFolder(folder);
        if (leftover) {
            // The lock from the test above is still held and ends with close(folder). The
            // duplicates ListingOf() makes share it, and closing them does not release it.
            RemoveContents(folder);
            if (::unlinkat(parentFd, name, AT_REMOVEDIR) == 0)
                ++removed;
        }
        ::close(folder);
    }
    ::closedir(listing);
    ::close(parentFd);
    return removed;
}

TServiceScratch::TServiceScratch(const QString& parent)
{
    const QString where = parent.isEmpty() ? QDir::tempPath() : parent;
    // The count is ignored: leftovers that cannot be removed do not keep the service from
    // starting.
    RemoveLeftoverScratch(where);
    // mkdtemp() writes the chosen name over the six X's in this buffer, so FPath is read back from
    // it only afterwards.
    QByteArray path = QFile::encodeName(QDir(where).filePath(QString::fromLatin1(kServiceScratchPrefix) + "XXXXXX"));
    const auto failure = [&](const char* step) {
        return std::runtime_error("cannot " + std::string(step) + " the workers' scratch folder in " +
                                  where.toStdString() + ": " + std::strerror(errno));
    };
    if (!::mkdtemp(path.data()))
        throw failure("make");
    FPath = QFile::decodeName(path);
    FLock = ::open(path.constData(), kOpenFolder);
    // Waits while another service starting at the same moment looks whether
    // this (still empty) folder is a leftover.
    int locked = -1;
    // When the open failed, the loop is skipped with locked still -1 and errno still the open's,
    // so both failures end in the branch below.
    while (FLock >= 0 && (locked = ::flock(FLock, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        // Built before the clean-up, because close() and rmdir() may change the errno it reports.
        // The destructor does not run when a constructor throws, so the folder is removed here.
        const std::runtime_error error = failure("lock");
        if (FLock >= 0)
            ::close(FLock);
        ::rmdir(path.constData());
        throw error;
    }
}

TServiceScratch::~TServiceScratch()
{
    // The lock is let go only after the folder is gone, so a service starting meanwhile cannot
    // take a half-removed folder for a leftover.
    RemoveFolderTree(FPath);
    ::close(FLock);
}

QString TServiceScratch::MakeWorkerFolder()
{
    // The atomic counter gives each caller its own number, worker-1, then worker-2, and a failed
    // mkdir() uses its number up too. TWorkerProcess::Start() turns the empty string into a failed
    // start, which the keeper tries again.
    const QString folder = QDir(FPath).filePath(QStringLiteral("worker-%1").arg(FNextWorker++));
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 ? folder : QString();
}

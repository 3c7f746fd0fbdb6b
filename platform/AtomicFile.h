// Saving a file so that it is either replaced completely or not at all.
//
// The new content goes to a temporary file in the target's own folder; only
// when every byte is written and flushed to the disk (fsync) is it renamed
// over the target. Where the file system allows, the temporary file has no
// name until then (O_TMPFILE): a new file is linked straight to its name, an
// existing one replaced from a hidden name given just before the rename, so
// an interrupted or killed save leaves nothing behind; elsewhere the
// temporary file has a hidden name beside the target from the start, which the handlers
// of RemoveTemporaryFilesOnTermination remove on SIGINT, SIGTERM and SIGHUP
// (and RemoveStaleTemporaries after a SIGKILL).
// Any failure removes the temporary file and leaves the previous file byte for
// byte as it was, then raises EPlatformError "Unable to write to <file>: <reason>".
//
// Only a regular file is ever replaced: an existing target that is anything
// else (a folder, a device, a FIFO, ...) or that the user may not write is
// refused before a temporary file is made.
//
// Contract for the FILE* form: write through stdio calls only (fwrite, fputc,
// fprintf, fflush, fseek, ftell), as the PNG, JPEG and GIF libraries do. Do not
// fclose the stream and do not use fileno(): the stream is not backed by a
// plain descriptor, so that write errors are recorded with their exact cause.
// A symbolic link as the target is kept: the file it points to is replaced
// (see TRefuseLinkTargets for names that must not follow links).
// A replaced file keeps its permission bits (never set-user-ID, set-group-ID
// or sticky); a new one gets 0666 minus umask.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

class TAtomicFile {
public:
    // Checks the target and creates the temporary file; raises EPlatformError
    // when either is impossible (missing folder, a folder that is a file, no
    // permission, a target that is not a regular file, ...).
    explicit TAtomicFile(const QString& path);
    // Discards the temporary file unless Commit succeeded.
    ~TAtomicFile();

    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // The stream to write the content to; valid until Commit or destruction.
    std::FILE* Stream() const;

    // Whether Commit syncs the target's folder too (the rename made durable),
    // or leaves that to a caller that commits many files into one folder and
    // syncs it once after the last (SyncFolder). WhenRenamed syncs it only
    // where the file is renamed into place (over a file it replaces, or from
    // a named temporary): a new file linked straight to its name is complete
    // whenever that name is there, so a power loss can at worst take the
    // name, as if the save had not run; for a writer that is simply run
    // again then (a one-shot render).
    enum class TFolderSync { Now, ByCaller, WhenRenamed };

    // Flushes, syncs and renames over the target. On failure the temporary is
    // removed, the target untouched, and EPlatformError raised.
    void Commit(TFolderSync folderSync = TFolderSync::Now);

    // The first half of Commit: flushes and syncs the content, after which
    // nothing more is written, and Commit only gives the file its name. For a
    // caller that syncs several files at once (the disk's journal then takes
    // them in one commit) and renames them in an order of its own. Fails as
    // Commit does.
    void SyncContent();

    // Flushes the content written so far to the temporary file and starts
    // writing it to the disk without waiting, so that a later Commit's sync
    // finds little left to do. A write error raises the save error.
    void StartWriteBack();

    const QString& Path() const { return m_path; }

    // If a write to the stream has failed, discards the temporary file and
    // raises the save error with that write's reason (a full disk, say).
    void ThrowIfWriteFailed();

private:
    struct TSink;

    [[noreturn]] void Fail(int errorCode);
    void CreateTemporary(const QString& folder, const QString& stem);
    bool LinkedAsNewTarget();
    void LinkUnnamedTemporary(const QString& folder, const QString& stem);
    void Discard();

    QString m_path;
    std::unique_ptr<TSink> m_sink;
    std::FILE* m_stream = nullptr;
    bool m_synced = false;
    bool m_committed = false;
};

// Runs writeContent on the stream of a TAtomicFile and commits it. A write
// error the callback leaves in the stream (ferror) fails the save. If the
// callback throws after a failed write (an encoder library giving up), the
// save error with the write's reason is raised instead; any other exception
// propagates unchanged. Either way the temporary file is gone.
void SaveFileAtomically(const QString& path, const std::function<void(std::FILE*)>& writeContent,
                        TAtomicFile::TFolderSync folderSync = TAtomicFile::TFolderSync::Now);

// Saves the given bytes as the whole content of path.
void SaveFileAtomically(const QString& path, QByteArrayView content);

// Makes the renames into a folder durable; a folder that cannot be synced
// is no reason to report a failure, as the files are already in place.
void SyncFolder(const QString& folder);

// Removes the named temporary files in folder that saves of processes no
// longer running left behind (killed before they could remove them), and
// returns how many. Only the user's own regular files with the names this
// program gives its temporaries are touched, only those made on this
// machine, and never one whose process still runs: it may be about to
// rename it into place.
int RemoveStaleTemporaries(const QString& folder);

// Raises the error a save to path would raise for the target itself (not a
// regular file, not writable, a refused link) without creating anything, so a
// caller with several files to write can refuse before it writes the first.
void CheckSaveTarget(const QString& path);

// While one of these lives, a target whose own name is a symbolic link
// (dangling or not) is refused with "it is a symbolic link" instead of being
// followed, and the new file is renamed onto the name itself, so no link put
// there meanwhile is written through either. For names made from text the
// user did not type as a path (a batch's output names), which must never
// write outside their folder. Scopes nest.
class TRefuseLinkTargets {
public:
    TRefuseLinkTargets();
    ~TRefuseLinkTargets();
    TRefuseLinkTargets(const TRefuseLinkTargets&) = delete;
    TRefuseLinkTargets& operator=(const TRefuseLinkTargets&) = delete;
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove the named
// temporary files of unfinished saves and then end the program by the same
// signal, as it would have ended without them. A signal the program ignores
// or handles already is left alone. Called once at start by each program.
void RemoveTemporaryFilesOnTermination();

// --- For tests only ----------------------------------------------------------

// Every atomic write stream accepts this many bytes and then fails as a full
// disk does (ENOSPC). std::nullopt turns the failure off.
void SetAtomicWriteFailureAfter(std::optional<std::size_t> byteCount);

// The check whether the user may write an existing target: returns 0 or the
// errno that refuses it (EACCES, EROFS, ...). Tests run as root, who may write
// anything, so they put their own check here; nullptr restores the real one.
using TWriteAccessCheck = int (*)(const char* encodedPath);
void SetAtomicWriteAccessCheck(TWriteAccessCheck check);

// The sync of the new file's content before it is renamed over the target:
// returns 0, or -1 with errno set. nullptr restores fsync.
using TFileSync = int (*)(int fd);
void SetAtomicFileSync(TFileSync sync);

// The sync of a folder that a save renamed or linked a file into (SyncFolder
// and Commit's): returns 0, or -1 with errno set. nullptr restores fsync.
void SetAtomicFolderSync(TFileSync sync);

// false makes every save use a named temporary file, as on a file system
// without O_TMPFILE.
void SetAtomicUnnamedTemporariesAllowed(bool allowed);

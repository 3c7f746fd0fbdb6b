// Saving a file so that it is either replaced completely or not at all.
//
// The new content goes to a temporary file in the target's own folder; only
// when every byte is written and flushed to the disk (fsync) is it renamed
// over the target. Any failure removes the temporary file and leaves the
// previous file byte for byte as it was, then raises EPlatformError
// "Unable to write to <file>: <reason>".
//
// Contract for the FILE* form: write through stdio calls only (fwrite, fputc,
// fprintf, fflush, fseek, ftell), as the PNG, JPEG and GIF libraries do. Do not
// fclose the stream and do not use fileno(): the stream is not backed by a
// plain descriptor, so that write errors are recorded with their exact cause.
// A symbolic link as the target is kept: the file it points to is replaced.
// A replaced file keeps its permission bits; a new one gets 0666 minus umask.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

class TAtomicFile {
public:
    // Creates the temporary file; raises EPlatformError when that is impossible
    // (missing folder, a folder that is a file, no permission, ...).
    explicit TAtomicFile(const QString& path);
    // Discards the temporary file unless Commit succeeded.
    ~TAtomicFile();

    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // The stream to write the content to; valid until Commit or destruction.
    std::FILE* Stream() const;

    // Flushes, syncs and renames over the target. On failure the temporary is
    // removed, the target untouched, and EPlatformError raised.
    void Commit();

    const QString& Path() const { return m_path; }

    // If a write to the stream has failed, discards the temporary file and
    // raises the save error with that write's reason (a full disk, say).
    void ThrowIfWriteFailed();

private:
    struct TSink;

    [[noreturn]] void Fail(int errorCode);
    void Discard();

    QString m_path;
    std::unique_ptr<TSink> m_sink;
    std::FILE* m_stream = nullptr;
    bool m_committed = false;
};

// Runs writeContent on the stream of a TAtomicFile and commits it. A write
// error the callback leaves in the stream (ferror) fails the save. If the
// callback throws after a failed write (an encoder library giving up), the
// save error with the write's reason is raised instead; any other exception
// propagates unchanged. Either way the temporary file is gone.
void SaveFileAtomically(const QString& path, const std::function<void(std::FILE*)>& writeContent);

// Saves the given bytes as the whole content of path.
void SaveFileAtomically(const QString& path, QByteArrayView content);

// For tests only: every atomic write stream accepts this many bytes and then
// fails as a full disk does (ENOSPC). std::nullopt turns the failure off.
void SetAtomicWriteFailureAfter(std::optional<std::size_t> byteCount);

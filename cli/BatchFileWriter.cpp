// Batch images into place: written and synced a group at a time on threads
// of their own, then renamed in the order they were placed.
#include "cli/BatchFileWriter.h"

#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QSet>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Files waiting for their sync or their rename: enough for the journal's
// commits to take many at once, few enough to stay far below the limit of
// open files.
constexpr std::size_t kMaxWaiting = 256;
// And images waiting to be written, so that large ones do not pile up in memory.
constexpr qsizetype kMaxWaitingBytes = 64 * 1024 * 1024;

// Groups of files synced at once. A file system's journal commits the syncs
// that arrive while it commits together, so a group costs about what one
// file costs; one after another, each waited for a commit of its own.
constexpr int kSyncThreads = 4;
constexpr std::size_t kSyncGroup = 32;

} // namespace

struct TBatchFileWriter::TState {
    enum class TStep { Waiting, Syncing, Synced, Failed };
    struct TEntry {
        QString Path;
        QByteArray Bytes; // until written to File
        std::unique_ptr<TAtomicFile> File;
        qsizetype Size = 0;
        TStep Step = TStep::Waiting;
        std::exception_ptr Error;
    };

    static std::unique_ptr<TAtomicFile> Written(const QString& path, const QByteArray& bytes)
    {
        auto file = std::make_unique<TAtomicFile>(path);
        if (!bytes.isEmpty())
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file->Stream());
        file->ThrowIfWriteFailed();
        return file;
    }

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TEntry> Queue; // in placing order: the front is the next to rename
    std::size_t Syncing = 0;
    qsizetype WaitingBytes = 0; // of the images not yet synced
    bool Renaming = false;
    bool Ending = false;
    std::exception_ptr Failure; // the first in order; nothing is renamed after it
    QSet<QString> Folders;
    std::vector<std::thread> Threads;

    bool AnyWaiting() const
    {
        for (const TEntry& entry : Queue)
            if (entry.Step == TStep::Waiting)
                return true;
        return false;
    }

    bool FrontReady() const
    {
        return !Renaming && !Queue.empty() && (Queue.front().Step == TStep::Synced || Queue.front().Step == TStep::Failed);
    }

    // Each thread writes and syncs the next group of waiting files, and
    // whichever finds the front synced renames it: the renames stay in
    // order, the writes and syncs overlap.
    void Work()
    {
        std::unique_lock guard(Lock);
        for (;;) {
            Changed.wait(guard, [&] { return Ending || (!Failure && (FrontReady() || AnyWaiting())); });
            if (Ending)
                return;
            if (FrontReady()) {
                TEntry front = std::move(Queue.front());
                Queue.pop_front();
                std::exception_ptr failure = front.Error;
                if (!failure) {
                    Renaming = true;
                    guard.unlock();
                    try {
                        front.File->Commit(TAtomicFile::TFolderSync::ByCaller);
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    front.File.reset();
                    guard.lock();
                    Renaming = false;
                }
                if (failure)
                    Failure = failure;
                Changed.notify_all();
                continue;
            }
            // The waiting files in turn, a group at a time: all of them
            // written and set on their way to the disk first, then each
            // synced, so that the first sync's commit takes the others with it.
            std::vector<TEntry*> group;
            for (TEntry& entry : Queue)
                if (entry.Step == TStep::Waiting && group.size() < kSyncGroup) {
                    entry.Step = TStep::Syncing;
                    group.push_back(&entry);
                }
            Syncing += group.size();
            guard.unlock();
            std::vector<std::exception_ptr> errors(group.size());
            for (std::size_t i = 0; i < group.size(); ++i)
                try {
                    group[i]->File = Written(group[i]->Path, group[i]->Bytes);
                    group[i]->Bytes = QByteArray();
                    group[i]->File->StartWriteBack();
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            for (std::size_t i = 0; i < group.size(); ++i)
                if (!errors[i])
                    try {
                        group[i]->File->SyncContent();
                    } catch (...) {
                        errors[i] = std::current_exception();
                    }
            guard.lock();
            // The deque keeps an entry in place while it syncs: only the
            // front is taken, and only once synced.
            for (std::size_t i = 0; i < group.size(); ++i) {
                WaitingBytes -= group[i]->Size;
                group[i]->Step = errors[i] ? TStep::Failed : TStep::Synced;
                group[i]->Error = errors[i];
            }
            Syncing -= group.size();
            Changed.notify_all();
        }
    }

    // Waits until every file placed is in place, or a failure ended the
    // renames and no sync is under way any more; the rest is discarded.
    void Drain(std::unique_lock<std::mutex>& guard)
    {
        Changed.wait(guard, [&] { return (Queue.empty() && !Renaming) || (Failure && Syncing == 0 && !Renaming); });
        Queue.clear();
    }
};

TBatchFileWriter::TBatchFileWriter()
    : FState(std::make_unique<TState>())
{
    for (int i = 0; i < kSyncThreads; ++i)
        FState->Threads.emplace_back([state = FState.get()] { state->Work(); });
}

TBatchFileWriter::~TBatchFileWriter()
{
    {
        std::unique_lock guard(FState->Lock);
        // Files not yet in place are discarded, once no thread works on them.
        FState->Changed.wait(guard, [&] { return FState->Syncing == 0 && !FState->Renaming; });
        FState->Queue.clear();
        FState->Ending = true;
    }
    FState->Changed.notify_all();
    for (std::thread& thread : FState->Threads)
        thread.join();
}

void TBatchFileWriter::Place(const QString& path, QByteArray bytes)
{
    std::unique_lock guard(FState->Lock);
    FState->Changed.wait(guard, [&] {
        return (FState->Queue.size() < kMaxWaiting && FState->WaitingBytes < kMaxWaitingBytes) || FState->Failure;
    });
    if (FState->Failure) {
        FState->Drain(guard);
        std::rethrow_exception(FState->Failure);
    }
    FState->Folders.insert(QFileInfo(path).path());
    const qsizetype size = bytes.size();
    FState->WaitingBytes += size;
    FState->Queue.push_back({path, std::move(bytes), nullptr, size});
    FState->Changed.notify_all();
}

void TBatchFileWriter::ThrowEarlierFailure()
{
    std::unique_lock guard(FState->Lock);
    FState->Drain(guard);
    if (FState->Failure)
        std::rethrow_exception(FState->Failure);
}

void TBatchFileWriter::Finish()
{
    ThrowEarlierFailure();
    QSet<QString> folders;
    {
        const std::lock_guard guard(FState->Lock);
        folders = FState->Folders;
    }
    for (const QString& folder : folders)
        SyncFolder(folder);
}

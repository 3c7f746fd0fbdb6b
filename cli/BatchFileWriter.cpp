// Batch images into place: temporary files synced side by side on threads of
// their own, then renamed in the order they were placed.
#include "cli/BatchFileWriter.h"

#include "platform/AtomicFile.h"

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
constexpr std::size_t kMaxWaiting = 64;

// Syncs under way at once. A file system's journal commits the syncs that
// arrive while it commits together, so a few at a time cost about what one
// costs; one after another, each waited for a commit of its own.
constexpr int kSyncThreads = 8;

} // namespace

struct TBatchFileWriter::TState {
    enum class TStep { Waiting, Syncing, Synced, Failed };
    struct TEntry {
        std::unique_ptr<TAtomicFile> File;
        TStep Step = TStep::Waiting;
        std::exception_ptr Error;
    };

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TEntry> Queue; // in placing order: the front is the next to rename
    std::size_t Syncing = 0;
    bool Renaming = false;
    bool Ending = false;
    std::exception_ptr Failure; // the first in order; nothing is renamed after it
    QSet<QString> Folders;
    std::vector<std::thread> Threads;

    TEntry* NextToSync()
    {
        for (TEntry& entry : Queue)
            if (entry.Step == TStep::Waiting)
                return &entry;
        return nullptr;
    }

    bool FrontReady() const
    {
        return !Renaming && !Queue.empty() && (Queue.front().Step == TStep::Synced || Queue.front().Step == TStep::Failed);
    }

    // Each thread syncs the next waiting file, and whichever finds the front
    // synced renames it: the renames stay in order, the syncs overlap.
    void Work()
    {
        std::unique_lock guard(Lock);
        for (;;) {
            Changed.wait(guard, [&] { return Ending || (!Failure && (FrontReady() || NextToSync())); });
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
            TEntry* entry = NextToSync();
            entry->Step = TStep::Syncing;
            ++Syncing;
            guard.unlock();
            std::exception_ptr error;
            try {
                entry->File->SyncContent();
            } catch (...) {
                error = std::current_exception();
            }
            guard.lock();
            // The deque keeps an entry in place while it syncs: only the
            // front is taken, and only once synced.
            entry->Step = error ? TStep::Failed : TStep::Synced;
            entry->Error = error;
            --Syncing;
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

std::unique_ptr<TAtomicFile> TBatchFileWriter::Prepare(const QString& path, QByteArrayView bytes)
{
    auto file = std::make_unique<TAtomicFile>(path);
    if (!bytes.isEmpty())
        std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), file->Stream());
    file->ThrowIfWriteFailed();
    file->StartWriteBack();
    return file;
}

void TBatchFileWriter::Place(std::unique_ptr<TAtomicFile> file)
{
    std::unique_lock guard(FState->Lock);
    FState->Changed.wait(guard, [&] { return FState->Queue.size() < kMaxWaiting || FState->Failure; });
    if (FState->Failure) {
        FState->Drain(guard);
        std::rethrow_exception(FState->Failure);
    }
    FState->Folders.insert(file->Folder());
    FState->Queue.push_back({std::move(file)});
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

// Batch images into place: temporary files synced and renamed on a thread of their own.
#include "cli/BatchFileWriter.h"

#include "platform/AtomicFile.h"

#include <QSet>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Files waiting for their sync: enough for the journal's commits to take
// many at once, few enough to stay far below the limit of open files.
constexpr std::size_t kMaxWaiting = 64;

} // namespace

struct TBatchFileWriter::TState {
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::unique_ptr<TAtomicFile>> Waiting;
    bool Busy = false;  // the thread holds a file out of Waiting
    bool Ending = false;
    std::exception_ptr Failure;
    QSet<QString> Folders;
    std::thread Thread;

    void CommitInTurn()
    {
        std::unique_lock guard(Lock);
        for (;;) {
            Changed.wait(guard, [&] { return Ending || !Waiting.empty(); });
            if (Waiting.empty())
                return;
            std::unique_ptr<TAtomicFile> file = std::move(Waiting.front());
            Waiting.pop_front();
            Busy = true;
            guard.unlock();
            std::exception_ptr failure;
            try {
                file->Commit(TAtomicFile::TFolderSync::ByCaller);
            } catch (...) {
                failure = std::current_exception();
            }
            file.reset();
            guard.lock();
            Busy = false;
            if (failure) {
                Failure = failure;
                Waiting.clear(); // no later file takes its name
            }
            Changed.notify_all();
        }
    }

    // Waits until every file handed over is in place or a failure ended them.
    void Drain(std::unique_lock<std::mutex>& guard)
    {
        // A failure empties Waiting.
        Changed.wait(guard, [&] { return Waiting.empty() && !Busy; });
    }
};

TBatchFileWriter::TBatchFileWriter()
    : FState(std::make_unique<TState>())
{
    FState->Thread = std::thread([state = FState.get()] { state->CommitInTurn(); });
}

TBatchFileWriter::~TBatchFileWriter()
{
    {
        const std::lock_guard guard(FState->Lock);
        FState->Waiting.clear(); // discarded: their temporaries go with them
        FState->Ending = true;
    }
    FState->Changed.notify_all();
    FState->Thread.join();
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
    FState->Changed.wait(guard, [&] { return FState->Waiting.size() < kMaxWaiting || FState->Failure; });
    if (FState->Failure)
        std::rethrow_exception(FState->Failure);
    FState->Folders.insert(file->Folder());
    FState->Waiting.push_back(std::move(file));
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

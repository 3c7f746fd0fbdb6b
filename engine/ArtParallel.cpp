#include "engine/ArtParallel.h"

#include "platform/ThreadCount.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Work = std::function<void(int, int)>;

thread_local int tSlot = 0;
thread_local bool tInChunk = false;

class Pool {
public:
    // Never destroyed: at exit its threads are left asleep rather than joined
    // while the libraries they drew with are being torn down.
    static Pool& Instance()
    {
        static Pool* pool = new Pool;
        return *pool;
    }

    int Threads()
    {
        int threads = FThreads.load();
        if (threads == 0) {
            threads = ConfiguredThreadCount();
            FThreads.store(threads);
            LimitToolkitThreads(threads);
        }
        return threads;
    }

    void SetThreads(int count)
    {
        const std::lock_guard job(FJobLock);
        Stop();
        FThreads.store(std::max(count, 0));
    }

    void Run(int count, int chunk, const Work& work)
    {
        const int threads = Threads();
        if (threads <= 1 || count < 2 * chunk || tInChunk || Forked()) {
            work(0, count);
            return;
        }
        std::unique_lock job(FJobLock, std::try_to_lock);
        if (!job) {
            work(0, count);
            return;
        }
        Start(threads);
        {
            const std::lock_guard lock(FLock);
            FWork = &work;
            FCount = count;
            FChunk = chunk;
            FNext.store(0);
            FError = nullptr;
            FActive.store(int(FWorkers.size()));
            ++FGeneration;
            FPublished.store(FGeneration);
        }
        FWake.notify_all();
        tInChunk = true;
        RunChunks();
        tInChunk = false;
        std::exception_ptr error;
        // The workers usually finish within moments of the caller: watching
        // for that a little before sleeping spares a wake-up.
        SpinBriefly([this] { return FActive.load() == 0; });
        {
            std::unique_lock lock(FLock);
            FDone.wait(lock, [this] { return FActive.load() == 0; });
            FWork = nullptr;
            error = FError;
        }
        if (error)
            std::rethrow_exception(error);
    }

private:
    bool Forked() const
    {
        const pid_t owner = FOwner.load();
        return owner != 0 && owner != ::getpid();
    }

    // Called with FJobLock held.
    void Start(int threads)
    {
        if (int(FWorkers.size()) == threads - 1)
            return;
        Stop();
        FOwner.store(::getpid());
        // A new worker waits for the next job: had it started from
        // generation 0, it would take the last job, long done, for a new one
        // and count itself out of the next one twice (which then ends early
        // or never). Only the holder of FJobLock changes the generation.
        const std::uint64_t current = FGeneration;
        for (int slot = 1; slot < threads; ++slot)
            FWorkers.emplace_back([this, slot, current] { WorkerLoop(slot, current); });
    }

    // Called with FJobLock held.
    void Stop()
    {
        if (FWorkers.empty() || Forked())
            return;
        {
            const std::lock_guard lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& worker : FWorkers)
            worker.join();
        FWorkers.clear();
        FStop = false;
    }

    void WorkerLoop(int slot, std::uint64_t seen)
    {
        tSlot = slot;
        tInChunk = true;
        std::unique_lock lock(FLock);
        for (;;) {
            FWake.wait(lock, [&] { return FStop || FGeneration != seen; });
            if (FStop)
                return;
            seen = FGeneration;
            lock.unlock();
            RunChunks();
            lock.lock();
            if (FActive.fetch_sub(1) == 1)
                FDone.notify_one();
            // A render runs many short jobs one after the other: the next
            // one is often handed out while a worker would be falling
            // asleep, and waking it costs more than the job's rows.
            lock.unlock();
            SpinBriefly([&] { return FPublished.load() != seen; });
            lock.lock();
        }
    }

    // Waits up to about 50 microseconds for `ready`, without sleeping.
    template <class Ready>
    static void SpinBriefly(Ready&& ready)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        for (int i = 0;; ++i) {
            if (ready())
                return;
            if ((i & 63) == 63 && std::chrono::steady_clock::now() > until)
                return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }

    void RunChunks()
    {
        for (;;) {
            const int begin = FNext.fetch_add(FChunk);
            if (begin >= FCount)
                return;
            try {
                (*FWork)(begin, std::min(begin + FChunk, FCount));
            } catch (...) {
                const std::lock_guard lock(FLock);
                if (!FError)
                    FError = std::current_exception();
                FNext.store(FCount);
            }
        }
    }

    std::atomic<int> FThreads{0};
    std::atomic<pid_t> FOwner{0};
    std::mutex FJobLock; // held by the caller of a job while it runs
    std::mutex FLock;    // guards what follows
    std::condition_variable FWake;
    std::condition_variable FDone;
    std::vector<std::thread> FWorkers;
    bool FStop = false;
    std::uint64_t FGeneration = 0;
    const Work* FWork = nullptr;
    int FCount = 0;
    int FChunk = 1;
    std::atomic<int> FNext{0};
    std::atomic<int> FActive{0};
    // FGeneration, readable without the lock (for spinning).
    std::atomic<std::uint64_t> FPublished{0};
    std::exception_ptr FError;
};
} // namespace

int ParallelThreads() { return Pool::Instance().Threads(); }

void SetParallelThreads(int count) { Pool::Instance().SetThreads(count); }

int ParallelSlot() { return tSlot; }

void ParallelRows(int count, int minRows, const std::function<void(int begin, int end)>& work)
{
    if (count <= 0)
        return;
    minRows = std::max(minRows, 1);
    Pool& pool = Pool::Instance();
    // A few chunks a thread even out rows of unequal cost (ink is uneven).
    const int threads = pool.Threads();
    const int chunk = std::max(minRows, (count + 4 * threads - 1) / (4 * threads));
    pool.Run(count, chunk, work);
}

int RowsWorthSharing(int width)
{
    constexpr int pixels = 1 << 16;
    return std::max(1, (pixels + std::max(width, 1) - 1) / std::max(width, 1));
}

// Lending the render workers to requests, and starting them again.
#include "service/WorkerPool.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

namespace {

// The longest a worker may take to start: Qt and the fonts load first.
constexpr auto kStartTimeout = std::chrono::seconds(60);
// Before a keeper tries again to start a worker that could not start.
constexpr auto kStartRetryPause = std::chrono::seconds(1);

TWorkerReply Failure(int status, const char* message)
{
    return {status, QByteArray(message)};
}

} // namespace

TWorkerPool::TWorkerPool(TWorkerPoolSettings settings, const QString& scratchParent)
    : FSettings(std::move(settings)), FScratch(scratchParent)
{
    // A worker may die at any moment; writing to it then must fail, not end the service.
    std::signal(SIGPIPE, SIG_IGN);
    bool started = false;
    try {
        for (int i = 0; i < std::max(1, FSettings.Workers); ++i)
            FSlots.push_back(std::make_unique<TSlot>());
        for (const std::unique_ptr<TSlot>& slot : FSlots)
            slot->Keeper = std::thread(&TWorkerPool::Keep, this, std::ref(*slot));
        std::unique_lock lock(FLock);
        FFreed.wait(lock, [this] {
            return std::all_of(FSlots.begin(), FSlots.end(),
                               [](const auto& slot) { return slot->State == TSlotState::Ready || slot->StartFailed; });
        });
        started = std::none_of(FSlots.begin(), FSlots.end(), [](const auto& slot) { return slot->StartFailed; });
    } catch (...) {
        Shutdown();
        throw;
    }
    if (!started) {
        Shutdown();
        throw std::runtime_error("cannot start a render worker (" + FSettings.Program.toStdString() + ")");
    }
}

TWorkerPool::~TWorkerPool()
{
    Shutdown();
}

void TWorkerPool::Shutdown()
{
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FToStart.notify_all();
    FFreed.notify_all();
    for (const std::unique_ptr<TSlot>& slot : FSlots)
        if (slot->Keeper.joinable())
            slot->Keeper.join();
    for (const std::unique_ptr<TSlot>& slot : FSlots)
        slot->Process.Stop();
}

void TWorkerPool::Keep(TSlot& slot)
{
    std::unique_lock lock(FLock);
    for (;;) {
        FToStart.wait(lock, [&] { return FStopping || slot.State == TSlotState::Starting; });
        if (FStopping)
            return;
        lock.unlock();
        slot.Process.Stop();
        const bool started = slot.Process.Start(FSettings.Program, FSettings.Arguments, FScratch.MakeWorkerFolder(),
                                                TWorkerProcess::TClock::now() + kStartTimeout);
        lock.lock();
        slot.StartFailed = !started;
        if (started) {
            slot.Pid = slot.Process.Pid();
            slot.State = TSlotState::Ready;
            FFreed.notify_one();
        } else {
            FFreed.notify_all(); // requests waiting for a worker that cannot start give up
            FToStart.wait_for(lock, kStartRetryPause, [this] { return FStopping; });
        }
    }
}

bool TWorkerPool::NoneCanStart() const
{
    return std::all_of(FSlots.begin(), FSlots.end(), [](const auto& slot) {
        return slot->State == TSlotState::Starting && slot->StartFailed;
    });
}

TWorkerPool::TSlot* TWorkerPool::Borrow(bool admitted, TWorkerReply& refusal)
{
    std::unique_lock lock(FLock);
    const auto ready = [this] {
        for (const std::unique_ptr<TSlot>& slot : FSlots)
            if (slot->State == TSlotState::Ready)
                return slot.get();
        return static_cast<TSlot*>(nullptr);
    };
    TSlot* slot = ready();
    if (!slot) {
        // A request already taken in (one sent on to another worker) does not queue again.
        if (!admitted && FWaiting >= FSettings.QueueLength) {
            refusal = Failure(503, "the service is busy: every worker is rendering and the queue is full");
            return nullptr;
        }
        ++FWaiting;
        FFreed.wait(lock, [&] { return (slot = ready()) != nullptr || FStopping || NoneCanStart(); });
        --FWaiting;
        if (!slot) {
            refusal = FStopping ? Failure(503, "the service is stopping") : Failure(500, "a render worker cannot start");
            return nullptr;
        }
    }
    slot->State = TSlotState::Lent;
    return slot;
}

void TWorkerPool::GiveBack(TSlot& slot)
{
    {
        std::lock_guard lock(FLock);
        slot.State = TSlotState::Ready;
    }
    FFreed.notify_one();
}

void TWorkerPool::Replace(TSlot& slot)
{
    {
        std::lock_guard lock(FLock);
        slot.State = TSlotState::Starting;
        slot.StartFailed = false;
        slot.Pid = 0;
        ++FRestarts;
    }
    FToStart.notify_all();
}

TWorkerReply TWorkerPool::Render(const TWorkerRequest& request)
{
    using TOutcome = TWorkerProcess::TOutcome;
    const QByteArray message = EncodeWorkerRequest(request);
    for (int attempt = 0;; ++attempt) {
        TWorkerReply refusal;
        TSlot* slot = Borrow(attempt > 0, refusal);
        if (!slot)
            return refusal;
        // Only this request touches the slot's process until it gives it back or replaces it.
        TWorkerReply reply;
        const auto deadline = TWorkerProcess::TClock::now() + std::chrono::milliseconds(FSettings.RenderTimeoutMs);
        const TOutcome outcome = slot->Process.Exchange(message, reply, deadline);
        if (outcome == TOutcome::Answered) {
            GiveBack(*slot);
            return reply;
        }
        Replace(*slot);
        // A worker that had died before it read the request cannot have been
        // harmed by it: another one renders it.
        if (outcome == TOutcome::NotTaken && attempt == 0)
            continue;
        return outcome == TOutcome::TimedOut ? Failure(503, "the render passed the service's time limit")
                                             : Failure(500, "the render worker failed");
    }
}

int TWorkerPool::Restarts() const
{
    std::lock_guard lock(FLock);
    return FRestarts;
}

std::vector<pid_t> TWorkerPool::WorkerPids() const
{
    std::lock_guard lock(FLock);
    std::vector<pid_t> pids;
    for (const std::unique_ptr<TSlot>& slot : FSlots)
        if (slot->Pid > 0)
            pids.push_back(slot->Pid);
    return pids;
}

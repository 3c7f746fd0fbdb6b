#include "service/ConnectionDeadlines.h"

#include <sys/socket.h>

using Clock = std::chrono::steady_clock;

TConnectionDeadlines::TConnectionDeadlines(std::chrono::milliseconds limit)
    : FLimit(limit), FWatcher([this] { KeepWatch(); })
{
}

TConnectionDeadlines::~TConnectionDeadlines()
{
    {
        std::lock_guard guard(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    FWatcher.join();
}

TConnectionDeadlines::THandle TConnectionDeadlines::Watch(int socket)
{
    std::lock_guard guard(FLock);
    const THandle watch = FWatches.insert(FWatches.end(), TWatch{socket, Clock::now() + FLimit});
    // Every deadline armed later lies later than those armed before (one
    // limit for all), so the watcher needs waking only when it has none.
    if (FWaitingForAny)
        FChanged.notify_all();
    return watch;
}

void TConnectionDeadlines::Disarm(THandle watch)
{
    std::lock_guard guard(FLock);
    watch->Armed = false;
}

void TConnectionDeadlines::Rearm(THandle watch)
{
    std::lock_guard guard(FLock);
    watch->Deadline = Clock::now() + FLimit;
    watch->Armed = true;
    if (FWaitingForAny)
        FChanged.notify_all();
}

void TConnectionDeadlines::Forget(THandle watch)
{
    std::lock_guard guard(FLock);
    FWatches.erase(watch);
}

void TConnectionDeadlines::KeepWatch()
{
    std::unique_lock guard(FLock);
    while (!FStopping) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        for (TWatch& watch : FWatches) {
            if (!watch.Armed || watch.Cut)
                continue;
            if (watch.Deadline <= now) {
                // The thread serving the connection wakes to a closed stream
                // and closes it; the socket stays open until Forget.
                ::shutdown(watch.Socket, SHUT_RDWR);
                watch.Cut = true;
            } else {
                next = std::min(next, watch.Deadline);
            }
        }
        FWaitingForAny = next == Clock::time_point::max();
        if (FWaitingForAny)
            FChanged.wait(guard);
        else
            FChanged.wait_until(guard, next);
    }
}

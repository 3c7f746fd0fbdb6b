// Work on many threads, results taken in order: the parallel batch's loop.
//
//   RunInOrder<T>(count, jobs, make, take);
//
// make(i) runs for every item i in 0..count-1 on up to `jobs` threads, in any
// order; take(i, result) runs on the calling thread in item order, so what
// take does (writing files, printing) happens exactly as a loop of
// make-then-take over the items would do it. A single item is that loop, on
// the calling thread alone.
//
// The first failure in item order ends the run as it would end the loop:
// when make(i) or take(i) throws, every item before i has been taken, no item
// after it is, and the exception is rethrown once every thread has stopped
// (results made ahead of it are dropped). Threads make at most a window of
// items ahead of the one being taken, so memory stays bounded however long
// the run; and when `cost` is given, an item is begun only while the costs
// of the items begun and not yet taken stay within `budget` (an item is
// always begun when no other is under way), so a run of large items takes
// no more memory than the budget allows, however many jobs it has.
//
// The threads are the toolkit's own pool's (QThreadPool::globalInstance(),
// which holds at least `jobs` threads while the run lasts): text painted on
// one of them stays on it (platform/ToolkitThread.h) instead of being handed
// to another thread and waited for, once a text. That is why even one job
// makes its items on a thread of the pool rather than the calling thread.
#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

template <class T>
void RunInOrder(std::size_t count, int jobs, const std::function<T(std::size_t)>& make,
                const std::function<void(std::size_t, T&)>& take,
                const std::function<std::size_t(std::size_t)>& cost = {}, std::size_t budget = 0)
{
    jobs = std::max(jobs, 1);
    if (count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            T result = make(i);
            take(i, result);
        }
        return;
    }

    struct TOutcome {
        std::optional<T> Result;
        std::exception_ptr Error;
    };
    const std::size_t window = std::size_t(jobs) * 4;
    std::mutex lock;
    std::condition_variable made;  // an outcome arrived
    std::condition_variable taken; // the window moved, or the run stops
    std::map<std::size_t, TOutcome> outcomes;
    std::size_t nextToMake = 0;
    std::size_t nextToTake = 0;
    std::vector<std::size_t> costs(cost ? count : 0);
    std::size_t spent = 0; // the costs of the items begun and not yet taken
    bool stop = false;
    const auto affordable = [&] {
        return !cost || nextToMake == nextToTake || spent + costs[nextToMake] <= budget;
    };

    const auto work = [&] {
        std::unique_lock guard(lock);
        for (;;) {
            taken.wait(guard, [&] {
                return stop || nextToMake >= count || (nextToMake < nextToTake + window && affordable());
            });
            if (stop || nextToMake >= count)
                return;
            const std::size_t i = nextToMake++;
            if (cost)
                spent += costs[i];
            guard.unlock();
            TOutcome outcome;
            try {
                outcome.Result.emplace(make(i));
            } catch (...) {
                outcome.Error = std::current_exception();
            }
            guard.lock();
            const bool failed = bool(outcome.Error);
            outcomes.emplace(i, std::move(outcome));
            // Nothing after a failure will be taken: stop making more.
            if (failed)
                nextToMake = std::max(nextToMake, count);
            made.notify_one();
        }
    };

    for (std::size_t i = 0; i < costs.size(); ++i)
        costs[i] = cost(i);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threadCount = int(std::min(std::size_t(jobs), count));
    QSemaphore ended;
    // Stops the threads and waits for them however the taking ends.
    struct TJoin {
        QThreadPool* Pool;
        int Threads;
        int Limit;
        QSemaphore& Ended;
        std::mutex& Lock;
        bool& Stop;
        std::condition_variable& Taken;
        ~TJoin()
        {
            {
                const std::lock_guard guard(Lock);
                Stop = true;
            }
            Taken.notify_all();
            Ended.acquire(Threads);
            Pool->setMaxThreadCount(Limit);
        }
    } join{pool, threadCount, pool->maxThreadCount(), ended, lock, stop, taken};
    pool->setMaxThreadCount(std::max(join.Limit, threadCount));
    for (int t = 0; t < threadCount; ++t)
        pool->start([&] {
            work();
            ended.release();
        });

    for (std::size_t i = 0; i < count; ++i) {
        TOutcome outcome;
        {
            std::unique_lock guard(lock);
            made.wait(guard, [&] { return outcomes.count(i) != 0; });
            auto found = outcomes.find(i);
            outcome = std::move(found->second);
            outcomes.erase(found);
        }
        if (outcome.Error)
            std::rethrow_exception(outcome.Error);
        take(i, *outcome.Result);
        {
            const std::lock_guard guard(lock);
            nextToTake = i + 1;
            if (cost)
                spent -= costs[i];
        }
        taken.notify_all();
    }
}

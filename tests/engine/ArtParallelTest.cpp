#include "engine/ArtParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
struct ThreadsScope {
    explicit ThreadsScope(int n) { SetParallelThreads(n); }
    ~ThreadsScope() { SetParallelThreads(0); }
};
} // namespace

// Every row is handed out exactly once, in chunks within range and of at
// least the minimum length (the last may be shorter), for any thread count.
TEST(ArtParallel, EveryRowOnceInChunksOfAtLeastTheMinimum)
{
    struct Case {
        int threads, count, minRows;
    };
    for (const Case c : {Case{1, 100, 8}, Case{2, 100, 8}, Case{3, 1000, 1}, Case{4, 7, 1}, Case{2, 15, 8},
                         Case{2, 0, 4}, Case{2, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.count) + " rows");
        ThreadsScope threads(c.threads);
        std::vector<std::atomic<int>> seen(std::size_t(c.count));
        std::atomic<bool> badChunk{false};
        std::atomic<int> slotsOutOfRange{0};
        ParallelRows(c.count, c.minRows, [&](int begin, int end) {
            if (begin < 0 || end > c.count || begin >= end || (end - begin < c.minRows && end != c.count))
                badChunk = true;
            if (ParallelSlot() < 0 || ParallelSlot() >= ParallelThreads())
                ++slotsOutOfRange;
            for (int r = begin; r < end; ++r)
                ++seen[std::size_t(r)];
        });
        EXPECT_FALSE(badChunk);
        EXPECT_EQ(slotsOutOfRange, 0);
        for (int r = 0; r < c.count; ++r)
            EXPECT_EQ(seen[std::size_t(r)], 1) << "row " << r;
    }
}

// A failing chunk reaches the caller, and the pool serves the next job.
TEST(ArtParallel, AnExceptionReachesTheCallerAndThePoolCarriesOn)
{
    ThreadsScope threads(2);
    EXPECT_THROW(ParallelRows(1000, 1,
                              [](int begin, int end) {
                                  if (begin <= 500 && 500 < end)
                                      throw std::runtime_error("row 500");
                              }),
                 std::runtime_error);
    std::atomic<int> rows{0};
    ParallelRows(1000, 1, [&](int begin, int end) { rows += end - begin; });
    EXPECT_EQ(rows, 1000);
}

// A job started from inside a chunk runs inline on that chunk's thread.
TEST(ArtParallel, NestedJobsRunInline)
{
    ThreadsScope threads(2);
    std::atomic<int> chunks{0};
    std::atomic<int> nestedRows{0};
    std::atomic<bool> slotChanged{false};
    ParallelRows(64, 1, [&](int, int) {
        ++chunks;
        const int slot = ParallelSlot();
        ParallelRows(100, 1, [&](int begin, int end) {
            if (ParallelSlot() != slot)
                slotChanged = true;
            nestedRows += end - begin;
        });
    });
    EXPECT_FALSE(slotChanged);
    EXPECT_EQ(nestedRows, chunks * 100);
}

// Changing the number of threads starts new workers while earlier jobs are
// long done: each job must still run every row once and return only when
// all of them have run.
TEST(ArtParallel, NewWorkersJoinOnlyTheNextJob)
{
    for (int round = 0; round < 300; ++round) {
        const ThreadsScope threads(2 + round % 3);
        std::atomic<int> rows{0};
        ParallelRows(48, 1, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                rows.fetch_add(1);
            }
        });
        ASSERT_EQ(rows.load(), 48) << "round " << round;
    }
}

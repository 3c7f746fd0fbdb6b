// One share of a batch, so that several machines can split a batch file with
// no coordination: shard K of N takes the lines whose number n (from 1) has
// (n - 1) mod N = K - 1. Line numbers count every line of the file, blank ones
// too, so each line belongs to exactly one shard whatever the others skip.
#pragma once

#include <QString>

struct TBatchShard {
    int Index = 1; // K, from 1
    int Count = 1; // N

    bool Takes(int lineNumber) const { return (lineNumber - 1) % Count == Index - 1; }
};

// The largest N --shard accepts: far more machines than anyone splits a batch over.
inline constexpr int kMaxShardCount = 1000000;

// "K/N" with 1 <= K <= N <= kMaxShardCount; raises TUsageError otherwise.
TBatchShard ParseBatchShard(const QString& text);

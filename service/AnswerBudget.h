// The bytes of answers rendered but not yet sent, held to a budget: a client
// that reads slowly keeps its whole answer in the service's memory, so past
// the budget new answers are refused instead of held.
//
// Safe to use from many threads at once.
#pragma once

#include <QtGlobal>

#include <mutex>

class TAnswerBudget {
public:
    explicit TAnswerBudget(qint64 limit) : FLimit(limit) {}

    // Holds `bytes` more when they fit under the limit; false when they do not.
    bool Take(qint64 bytes);
    // An answer of `bytes` taken before is sent or dropped.
    void Give(qint64 bytes);

private:
    const qint64 FLimit;
    std::mutex FLock;
    qint64 FHeld = 0;
};

/*
 * Keeps a running total of held bytes, checked and changed under one lock.
 */
#include "service/AnswerBudget.h"

bool TAnswerBudget::Take(qint64 bytes)
{
    std::lock_guard guard(FLock);
    // Subtracting keeps a huge request from overflowing a sum: with limit 100 and 70 held, 30
    // fits, 31 does not.
    if (bytes > FLimit - FHeld)
        return false;
    FHeld += bytes;
    return true;
}

void TAnswerBudget::Give(qint64 bytes)
{
    std::lock_guard guard(FLock);
    FHeld -= bytes;
}

// A buffer that a routine run again and again keeps between its calls, so
// that each call neither allocates nor first-touches its scratch space anew
// (large blocks come fresh from the system, and every page of them faults).
#pragma once

#include <cstddef>
#include <memory>

template <class T>
class TScratch {
public:
    // At least `count` elements, left as they were: callers write before
    // they read. Grows only; the old contents are not kept when it does.
    T* Reserve(std::size_t count)
    {
        if (count > FCount) {
            FData.reset();
            FData = std::make_unique_for_overwrite<T[]>(count);
            FCount = count;
        }
        return FData.get();
    }

private:
    std::unique_ptr<T[]> FData;
    std::size_t FCount = 0;
};

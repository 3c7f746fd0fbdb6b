// A copy of a mask's rows, kept to tell whether a later mask is the same:
// the layers made from a text mask are made again only when it changes.
#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <vector>

class TArtMask;

class TArtMaskSnapshot {
public:
    void Take(const TArtMask& mask);
    void Clear() { FTaken = false; }
    // Taken, and of the same size and rows as `mask`.
    bool Matches(const TArtMask& mask) const;

private:
    bool FTaken = false;
    TSize FSize{};
    std::vector<std::uint8_t> FRows; // without the mask's row padding
};

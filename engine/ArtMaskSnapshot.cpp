/*
 * Keeps the first Width() bytes of each mask row packed back to back, so that a later mask can be
 * compared with them byte for byte.
 */
#include "engine/ArtMaskSnapshot.h"

#include "engine/ArtMask.h"

#include <algorithm>
#include <cstring>

void TArtMaskSnapshot::Take(const TArtMask& mask)
{
    const std::size_t width = std::size_t(std::max(mask.Width(), 0));
    FRows.resize(width * std::size_t(std::max(mask.Height(), 0)));
    // At width 0 the loop ends before memcpy could receive an empty vector's pointer.
    for (int r = 0; r < mask.Height() && width > 0; ++r)
        std::memcpy(FRows.data() + std::size_t(r) * width, mask.ScanLine(r), width);
    FSize = TSize{mask.Width(), mask.Height()};
    FTaken = true;
}

bool TArtMaskSnapshot::Matches(const TArtMask& mask) const
{
    if (!FTaken || FSize.cx != mask.Width() || FSize.cy != mask.Height())
        return false;
    const std::size_t width = std::size_t(std::max(mask.Width(), 0));
    for (int r = 0; r < mask.Height() && width > 0; ++r)
        if (std::memcmp(mask.ScanLine(r), FRows.data() + std::size_t(r) * width, width) != 0)
            return false;
    return true;
}

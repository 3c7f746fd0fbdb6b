#include "platform/Random.h"

namespace {
std::uint32_t gSeed = 0;
}

std::int32_t Random(std::int32_t range)
{
    gSeed = gSeed * 134775813u + 1u;
    const std::uint64_t product = std::uint64_t(std::uint32_t(range)) * gSeed;
    return static_cast<std::int32_t>(product >> 32);
}

std::uint32_t RandSeed() { return gSeed; }

void SetRandSeed(std::uint32_t seed) { gSeed = seed; }

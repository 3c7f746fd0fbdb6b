#include "platform/Random.h"

namespace {
constexpr std::uint32_t Multiplier = 134775813u;
constexpr int Lanes = 8;

// seed(k + 8) = Multiplier^8 * seed(k) + (Multiplier^7 + ... + 1), mod 2^32.
constexpr std::uint32_t LaneMultiplier()
{
    std::uint32_t m = 1;
    for (int i = 0; i < Lanes; ++i)
        m *= Multiplier;
    return m;
}
constexpr std::uint32_t LaneIncrement()
{
    std::uint32_t c = 0;
    for (int i = 0; i < Lanes; ++i)
        c = c * Multiplier + 1u;
    return c;
}
} // namespace

void NextSeeds(std::uint32_t* seeds, std::size_t count)
{
    std::uint32_t seed = random_detail::Seed;
    std::size_t i = 0;
    for (; i < count && i < Lanes; ++i) {
        seed = seed * Multiplier + 1u;
        seeds[i] = seed;
    }
    constexpr std::uint32_t a = LaneMultiplier();
    constexpr std::uint32_t c = LaneIncrement();
    for (; i < count; ++i)
        seeds[i] = seeds[i - Lanes] * a + c;
    if (count > 0)
        random_detail::Seed = seeds[count - 1];
}

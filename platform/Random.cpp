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
    if (count == 0)
        return;
    // The first eight seeds one after the other, then eight lanes each
    // stepping eight draws at a time.
    std::uint32_t lanes[Lanes];
    std::uint32_t seed = random_detail::Seed;
    for (int j = 0; j < Lanes; ++j) {
        seed = seed * Multiplier + 1u;
        lanes[j] = seed;
    }
    constexpr std::uint32_t a = LaneMultiplier();
    constexpr std::uint32_t c = LaneIncrement();
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        for (int j = 0; j < Lanes; ++j) {
            seeds[i + j] = lanes[j];
            lanes[j] = lanes[j] * a + c;
        }
    }
    for (int j = 0; i < count; ++i, ++j)
        seeds[i] = lanes[j];
    random_detail::Seed = seeds[count - 1];
}

#include "platform/Random.h"

#include "platform/WideLoops.h"

namespace {
constexpr std::uint32_t Multiplier = 134775813u;
// Four vectors of eight lanes: each lane's next seed waits on its last
// multiply, so one vector alone would leave the multiplier idle.
constexpr int Lanes = 32;

// seed(k + Lanes) = Multiplier^Lanes * seed(k) + (Multiplier^(Lanes-1) + ... + 1), mod 2^32.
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

// The step applied 2^k times, for every k: x -> Mul * x + Add.
struct Jump {
    std::uint32_t Mul;
    std::uint32_t Add;
};
struct JumpTable {
    Jump Power[64];
};
constexpr JumpTable MakeJumpTable()
{
    JumpTable table{};
    Jump step{Multiplier, 1u};
    for (int k = 0; k < 64; ++k) {
        table.Power[k] = step;
        // The step twice: m * (m * x + c) + c.
        step = Jump{step.Mul * step.Mul, step.Mul * step.Add + step.Add};
    }
    return table;
}
constexpr JumpTable Jumps = MakeJumpTable();

// The step applied v * 16^k times, for every digit v of every place k of a
// count below 2^32: a jump is then eight multiply-adds without a branch.
// The step runs through all 2^32 seeds before it repeats (its increment is
// odd and its multiplier one more than a multiple of four), so 2^32 steps
// leave a seed where it was and a count counts modulo 2^32.
struct DigitTable {
    Jump Digit[8][16];
};
constexpr DigitTable MakeDigitTable()
{
    DigitTable table{};
    for (int k = 0; k < 8; ++k) {
        Jump sum{1u, 0u}; // no step
        for (int v = 0; v < 16; ++v) {
            table.Digit[k][v] = sum;
            const Jump& place = Jumps.Power[4 * k];
            sum = Jump{place.Mul * sum.Mul, place.Mul * sum.Add + place.Add};
        }
    }
    return table;
}
constexpr DigitTable Digits = MakeDigitTable();
static_assert(Multiplier % 4u == 1u, "the step must run through every seed");
} // namespace

std::uint32_t SeedAfter(std::uint32_t seed, std::uint64_t count)
{
    // Powers of one step commute, so the order of the digits does not matter.
    const auto steps = static_cast<std::uint32_t>(count);
    for (int k = 0; k < 8; ++k) {
        const Jump& jump = Digits.Digit[k][(steps >> (4 * k)) & 15u];
        seed = jump.Mul * seed + jump.Add;
    }
    return seed;
}

WIDE_LOOP void NextSeedsFrom(std::uint32_t& from, std::uint32_t* seeds, std::size_t count)
{
    if (count == 0)
        return;
    // The first Lanes seeds one after the other, then every lane stepping
    // Lanes draws at a time.
    std::uint32_t lanes[Lanes];
    std::uint32_t seed = from;
    const std::size_t first = count < std::size_t(Lanes) ? count : std::size_t(Lanes);
    for (std::size_t j = 0; j < first; ++j) {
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
    from = seeds[count - 1];
}

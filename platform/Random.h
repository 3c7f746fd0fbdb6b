// The process-wide pseudo-random generator shared by spray and noise.
//
//   seed := seed * 134775813 + 1 (mod 2^32); result := (n * seed) >> 32
//
// with the unsigned 64-bit product, so Random(n) lies in 0..n-1 and Random(0)
// is 0 but still advances the seed. The seed is 0 at start and never reseeded
// by the program; tests set it through SetRandSeed to pin a sequence.
// Inline: spray and noise draw up to three values a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace random_detail {
inline std::uint32_t Seed = 0;
}

inline std::int32_t Random(std::int32_t range)
{
    random_detail::Seed = random_detail::Seed * 134775813u + 1u;
    const std::uint64_t product = std::uint64_t(std::uint32_t(range)) * random_detail::Seed;
    return static_cast<std::int32_t>(product >> 32);
}

// The result of a draw from the seed it produced: (range * seed) >> 32.
inline std::int32_t RandomFromSeed(std::int32_t range, std::uint32_t seed)
{
    return static_cast<std::int32_t>((std::uint64_t(std::uint32_t(range)) * seed) >> 32);
}

// Advances the generator by `count` draws at once and writes the seed of
// each, in order, so a caller makes exactly the draws that `count` calls of
// Random would (RandomFromSeed with each draw's range), in a loop that the
// compiler can run many lanes wide.
void NextSeeds(std::uint32_t* seeds, std::size_t count);

// Advances the generator by `count` draws without making them: the step
// composes, so n steps are one multiply-add (a^n, a^(n-1) + ... + 1), built
// from precomputed powers of two. Leaves exactly the seed that `count` calls
// of Random would leave.
void SkipDraws(std::uint64_t count);

// The same two steps on a seed of the caller's own, leaving the process-wide
// generator alone: a thread that works on one stretch of a sequence jumps to
// its start with SeedAfter and draws from there with NextSeedsFrom.
std::uint32_t SeedAfter(std::uint32_t seed, std::uint64_t count);
void NextSeedsFrom(std::uint32_t& seed, std::uint32_t* seeds, std::size_t count);

inline std::uint32_t RandSeed() { return random_detail::Seed; }

inline void SetRandSeed(std::uint32_t seed) { random_detail::Seed = seed; }

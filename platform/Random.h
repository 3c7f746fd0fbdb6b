// The pseudo-random generator that spray and noise draw from, as an object:
// each render is handed the generator it draws from, so two renders share a
// sequence only when they are given the same one.
//
//   seed := seed * 134775813 + 1 (mod 2^32); result := (n * seed) >> 32
//
// with the unsigned 64-bit product, so Random(n) lies in 0..n-1 and Random(0)
// is 0 but still advances the seed. A new generator starts at seed 0. The
// window's label keeps one for its whole life and never reseeds it; each
// command-line image starts from a new one; tests set the seed to pin a
// sequence. Inline: spray and noise draw up to three values a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// The result of a draw from the seed it produced: (range * seed) >> 32.
inline std::int32_t RandomFromSeed(std::int32_t range, std::uint32_t seed)
{
    return static_cast<std::int32_t>((std::uint64_t(std::uint32_t(range)) * seed) >> 32);
}

// The seed `count` draws after `seed`: the step composes, so n steps are one
// multiply-add (a^n, a^(n-1) + ... + 1), built from precomputed powers of two.
std::uint32_t SeedAfter(std::uint32_t seed, std::uint64_t count);
// Advances `seed` by `count` draws and writes the seed of each, in order, so
// a caller makes exactly the draws that `count` single draws would
// (RandomFromSeed with each draw's range), in a loop that the compiler can run
// many lanes wide. A thread that works on one stretch of a sequence jumps to
// its start with SeedAfter and draws from there.
void NextSeedsFrom(std::uint32_t& seed, std::uint32_t* seeds, std::size_t count);

class TRandom {
public:
    explicit TRandom(std::uint32_t seed = 0)
        : FSeed(seed)
    {
    }

    std::int32_t Random(std::int32_t range)
    {
        FSeed = FSeed * 134775813u + 1u;
        return RandomFromSeed(range, FSeed);
    }

    // The draws of Random(n) `count` times at once, as seeds (NextSeedsFrom).
    void NextSeeds(std::uint32_t* seeds, std::size_t count) { NextSeedsFrom(FSeed, seeds, count); }
    // Leaves exactly the seed that `count` draws would leave.
    void Skip(std::uint64_t count) { FSeed = SeedAfter(FSeed, count); }

    std::uint32_t Seed() const { return FSeed; }
    void SetSeed(std::uint32_t seed) { FSeed = seed; }

private:
    std::uint32_t FSeed;
};

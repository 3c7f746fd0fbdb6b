// The process-wide pseudo-random generator shared by spray and noise.
//
//   seed := seed * 134775813 + 1 (mod 2^32); result := (n * seed) >> 32
//
// with the unsigned 64-bit product, so Random(n) lies in 0..n-1 and Random(0)
// is 0 but still advances the seed. The seed is 0 at start and never reseeded
// by the program; tests set it through SetRandSeed to pin a sequence.
#pragma once

#include <cstdint>

std::int32_t Random(std::int32_t range);
std::uint32_t RandSeed();
void SetRandSeed(std::uint32_t seed);

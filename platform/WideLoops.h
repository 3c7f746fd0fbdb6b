// Loops over many pixels that gain from wider vectors than the baseline
// x86-64 instruction set has: the compiler makes a copy of the function for
// machines with AVX2 and one for SSSE3 besides the plain one, and the copy
// the machine runs is chosen when the program loads. Only for integer work
// (or single float operations, which no copy fuses): every copy gives the
// same bytes.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define WIDE_LOOP __attribute__((target_clones("avx2", "ssse3", "default")))
#else
#define WIDE_LOOP
#endif

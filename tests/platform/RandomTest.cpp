#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

// From seed 0: seed1 = 1, seed2 = 134775814, seed3 = 134775814 * 134775813 + 1
// mod 2^32 = 3698175007. Random(n) = (n * seed) >> 32.
//   n = 10:  (10 * 1) >> 32 = 0;  (10 * 134775814) >> 32 = 0;  (10 * 3698175007) >> 32 = 8
//   n = 100: 0;  (100 * 134775814) >> 32 = 3;  (100 * 3698175007) >> 32 = 86
TEST(Random, FirstValuesFromSeedZero)
{
    struct Case {
        std::int32_t range;
        std::int32_t expected[3];
    };
    for (const Case& c : {Case{10, {0, 0, 8}}, Case{100, {0, 3, 86}}, Case{1, {0, 0, 0}}}) {
        TRandom random; // a new generator starts at seed 0
        for (std::int32_t want : c.expected)
            EXPECT_EQ(random.Random(c.range), want) << "range " << c.range;
    }
    TRandom random;
    random.Random(7);
    random.Random(7);
    random.Random(7);
    EXPECT_EQ(random.Seed(), 3698175007u);
}

TEST(Random, RangeZeroYieldsZeroAndAdvances)
{
    TRandom random(5);
    EXPECT_EQ(random.Random(0), 0);
    EXPECT_EQ(random.Seed(), 5u * 134775813u + 1u);
}

TEST(Random, NextSeedsMakesTheSameDrawsAsSingleCalls)
{
    for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 31u, 32u, 33u, 100u}) {
        TRandom single(12345);
        std::vector<std::int32_t> expected;
        for (std::size_t i = 0; i < count; ++i)
            expected.push_back(single.Random(1000));

        TRandom many(12345);
        std::vector<std::uint32_t> seeds(count);
        many.NextSeeds(seeds.data(), count);
        std::vector<std::int32_t> got;
        for (std::uint32_t s : seeds)
            got.push_back(RandomFromSeed(1000, s));
        EXPECT_EQ(got, expected) << count;
        EXPECT_EQ(many.Seed(), single.Seed()) << count;
    }
}

// Skipping n draws leaves the seed n single steps leave, across every bit of
// the count (the period is 2^32, so 2^32 + k draws leave the seed of k).
TEST(Random, SkipDrawsLeavesTheSeedOfThatManySteps)
{
    for (std::uint64_t count : {0ull, 1ull, 2ull, 3ull, 255ull, 256ull, 1000003ull}) {
        TRandom single(987654321u);
        for (std::uint64_t i = 0; i < count; ++i)
            single.Random(1);
        const std::uint32_t after = single.Seed();
        TRandom skipped(987654321u);
        skipped.Skip(count);
        EXPECT_EQ(skipped.Seed(), after) << count;
        TRandom around(987654321u);
        around.Skip((std::uint64_t(1) << 32) + count);
        EXPECT_EQ(around.Seed(), after) << "2^32 + " << count;
    }
    // Every seed comes round again after 2^32 steps, and not before: jumps
    // that make up 2^32 between them, through every digit, come back.
    for (std::uint64_t count : {0xF7654321ull, 0x89ABCDEFull, 0x10000ull}) {
        TRandom random(987654321u);
        random.Skip(count);
        EXPECT_NE(random.Seed(), 987654321u) << count;
        random.Skip((std::uint64_t(1) << 32) - count);
        EXPECT_EQ(random.Seed(), 987654321u) << count;
    }
}

// A stretch of the sequence drawn on a seed of one's own: the draws of the
// generator from that point, and the generator untouched.
TEST(Random, LocalSeedDrawsAStretchWithoutMovingTheGenerator)
{
    TRandom reference(424242u);
    reference.Skip(1000);
    std::vector<std::uint32_t> expected(37);
    reference.NextSeeds(expected.data(), expected.size());

    TRandom random(7u);
    std::uint32_t local = SeedAfter(424242u, 1000);
    std::vector<std::uint32_t> got(37);
    NextSeedsFrom(local, got.data(), got.size());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(local, reference.Seed()) << "the local seed ends where the generator would";
    EXPECT_EQ(random.Seed(), 7u);
}

// Two generators are two sequences: drawing from one leaves the other where
// it was, and a copy goes on exactly as its original would.
TEST(Random, GeneratorsAreIndependentValues)
{
    TRandom a(99u);
    TRandom b(99u);
    for (int i = 0; i < 5; ++i)
        a.Random(100);
    EXPECT_EQ(b.Seed(), 99u);
    const TRandom copy = a;
    TRandom original = a;
    TRandom continued = copy;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(continued.Random(1000), original.Random(1000));
}

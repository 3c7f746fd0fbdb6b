#include "engine/ArtInk.h"
#include "engine/ArtParallel.h"
#include "engine/ArtSpray.h"
#include "platform/Random.h"
#include "support/PlaneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {
struct Settings {
    Settings(int threads, int guess)
    {
        SetParallelThreads(threads);
        SetSprayGuessRanges(guess);
    }
    ~Settings()
    {
        SetParallelThreads(0);
        SetSprayGuessRanges(-1);
    }
};

struct Sprayed {
    std::vector<std::uint8_t> pixels;
    std::uint32_t seed;
};

Sprayed SprayWith(std::vector<std::uint8_t> pixels, int w, int h, int range, int threads, int guess,
                  std::uint32_t seed = 20261216)
{
    const Settings settings(threads, guess);
    TRandom random(seed);
    SprayMask(MaskView{pixels.data(), w, h, w}, range, random);
    return Sprayed{pixels, random.Seed()};
}
} // namespace

// With more than one thread a large mask's picks are drawn ahead on another
// thread, over a guessed stretch of each row; rows whose work reaches past
// it draw for themselves (a guess of 0 makes that common). Either way every
// pixel and the generator's end must be those of spraying in order.
TEST(ArtSpray, PicksDrawnAheadChangeNoPixel)
{
    struct Shape {
        const char* name;
        int w, h;
    };
    const Shape shapes[] = {{"blobs", 400, 200}, {"diagonal band", 500, 300}, {"wide and low", 1600, 48}};
    std::mt19937 random(18);
    for (const Shape& shape : shapes) {
        std::vector<std::uint8_t> pixels(std::size_t(shape.w) * shape.h, 0);
        for (int y = 0; y < shape.h; ++y)
            for (int x = 0; x < shape.w; ++x) {
                const bool ink = shape.name[0] == 'd' ? std::abs(x - y * shape.w / shape.h) < 30
                                                      : (x / 40 + y / 30) % 3 == 0 && random() % 4 != 0;
                pixels[std::size_t(y) * shape.w + x] = ink ? std::uint8_t(random() % 256) : 0;
            }
        for (const int range : {0, 3, 10, 64, 100, 40000, -5})
            for (const int guess : {2, 0}) {
                SCOPED_TRACE(testing::Message() << shape.name << ", range " << range << ", guess " << guess);
                const Sprayed inOrder = SprayWith(pixels, shape.w, shape.h, range, 1, guess);
                for (const int threads : {2, 3}) {
                    const Sprayed shared = SprayWith(pixels, shape.w, shape.h, range, threads, guess);
                    EXPECT_EQ(shared.pixels, inOrder.pixels) << threads << " threads";
                    EXPECT_EQ(shared.seed, inOrder.seed) << threads << " threads";
                }
            }
    }
}

// Spraying read plainly: every pixel, in row order, takes the pixel its three
// draws pick, b = draw(range + 1), then b - draw(2 b) along and down, clamped
// into the mask.
std::vector<std::uint8_t> SprayedPlainly(std::vector<std::uint8_t> pixels, int w, int h, int range,
                                         TRandom& random)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::int32_t b = random.Random(range + 1);
            const std::int32_t along = b - random.Random(2 * b);
            const std::int32_t down = b - random.Random(2 * b);
            pixels[std::size_t(y) * w + x] =
                pixels[std::size_t(std::clamp(y + down, 0, h - 1)) * w + std::clamp(x + along, 0, w - 1)];
        }
    return pixels;
}

// Only the pixels within reach of ink are worked out, yet ink moves as it is
// sprayed: a pick can take a pixel sprayed just before it in its row, so ink
// creeps along a row pick by pick, and beyond a few rows of reach the rows
// below must see how far the rows above spread. Both are rare per pixel: a
// long straight edge of ink gives them thousands of chances. In order and
// with the picks drawn ahead, every pixel must be that of spraying them all.
TEST(ArtSpray, LeavingOutTheEmptyChangesNoPixel)
{
    struct Edge {
        int w, h;
        int range;
    };
    const Edge edges[] = {{64, 20000, 3}, {64, 20000, 4}, {64, 20000, 10}, {300, 3000, 65}, {300, 3000, 100}};
    for (const Edge& edge : edges) {
        std::vector<std::uint8_t> pixels(std::size_t(edge.w) * edge.h, 0);
        for (int y = 0; y < edge.h; ++y)
            for (int x = 0; x < 32; ++x)
                pixels[std::size_t(y) * edge.w + x] = std::uint8_t(100 + y % 150);
        const std::uint32_t seed = 20261216u + std::uint32_t(edge.range);
        TRandom random(seed);
        const std::vector<std::uint8_t> plain = SprayedPlainly(pixels, edge.w, edge.h, edge.range, random);
        const std::uint32_t plainEnd = random.Seed();
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(testing::Message() << edge.w << " x " << edge.h << ", range " << edge.range << ", "
                                            << threads << " threads");
            const Sprayed sprayed = SprayWith(pixels, edge.w, edge.h, edge.range, threads, 2, seed);
            EXPECT_EQ(sprayed.pixels, plain);
            EXPECT_EQ(sprayed.seed, plainEnd);
        }
    }
}

// On a wide mask with more than one thread, several rows are sprayed at
// once, each behind the row above (and bands of rows on one thread each).
// Ink at the mask's edges clamps picks onto the first and last rows and
// columns; stray pixels in empty stretches start rows late and end them
// early; a range past a few rows makes every row look at all the ink. The
// pixels, the guard bytes after each row, the generator's end and the ink
// handed back must be those of spraying every pixel plainly.
TEST(ArtSpray, RowsSprayedAtOnceMatchSprayingPlainly)
{
    struct Case {
        const char* name;
        int w, h;
        int range;
    };
    const Case cases[] = {
        {"range 1", 1400, 120, 1},
        {"range 2", 900, 100, 2},
        {"range 10", 1200, 160, 10},
        {"range 64", 1500, 90, 64},
        {"range 65, wide reach", 1500, 90, 65},
        {"range 150", 2000, 60, 150},
        {"few rows", 4000, 17, 10},
    };
    for (const Case& c : cases) {
        std::mt19937 random(std::uint32_t(c.w * 31 + c.range));
        Plane shape = RandomShape(random, c.w, c.h);
        // Ink along every edge and in the corners, and lone pixels far from the rest.
        shape.Fill(0, 0, c.w, 2, 200);
        shape.Fill(0, c.h - 1, c.w / 3, c.h, 90);
        shape.Fill(0, 0, 3, c.h, 255);
        shape.Fill(c.w - 2, c.h / 2, c.w, c.h, 140);
        std::uniform_int_distribution<int> x(0, c.w - 1), y(0, c.h - 1);
        for (int k = 0; k < 12; ++k)
            shape.At(x(random), y(random)) = 255;
        // A stretch of empty rows between the blobs.
        shape.Fill(c.w / 4, c.h / 3, c.w, c.h / 3 + 5, 0);
        // A slanted stroke across the upper half, so that those rows end
        // at columns of their own (and the rows are long enough to share).
        for (int r = 0; r < c.h / 2; ++r)
            shape.Fill(c.w / 2 + r * (c.w / 2 - 4) / (c.h / 2), r, c.w / 2 + r * (c.w / 2 - 4) / (c.h / 2) + 3, r + 1,
                       180);

        std::vector<std::uint8_t> pixels(std::size_t(c.w) * c.h);
        for (int r = 0; r < c.h; ++r)
            std::copy_n(shape.Row(r), c.w, pixels.begin() + std::ptrdiff_t(r) * c.w);
        const std::uint32_t seed = 20270103u + std::uint32_t(c.range);
        TRandom plainRandom(seed);
        const std::vector<std::uint8_t> plain = SprayedPlainly(pixels, c.w, c.h, c.range, plainRandom);

        for (const int threads : {2, 3, 4, 8}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            const Settings settings(threads, 2);
            Plane sprayed = shape;
            TRandom sprayRandom(seed);
            const std::vector<InkSpan> ink = SprayMask(sprayed.View(), c.range, sprayRandom, MaskInk(sprayed.View()));
            bool same = true;
            for (int r = 0; r < c.h && same; ++r)
                same = std::equal(sprayed.Row(r), sprayed.Row(r) + c.w, plain.begin() + std::ptrdiff_t(r) * c.w);
            EXPECT_TRUE(same);
            EXPECT_TRUE(sprayed.GuardsIntact());
            EXPECT_EQ(sprayRandom.Seed(), plainRandom.Seed());
            const std::vector<InkSpan> found = MaskInk(sprayed.View());
            ASSERT_EQ(ink.size(), found.size());
            for (std::size_t r = 0; r < found.size(); ++r)
                if (found[r].Empty())
                    EXPECT_TRUE(ink[r].Empty()) << "row " << r;
                else
                    EXPECT_TRUE(ink[r].First == found[r].First && ink[r].Last == found[r].Last) << "row " << r;
        }
    }
}

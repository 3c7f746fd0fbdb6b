#include "artfont/ArtParallel.h"
#include "artfont/ArtSpray.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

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

Sprayed SprayWith(std::vector<std::uint8_t> pixels, int w, int h, int range, int threads, int guess)
{
    const Settings settings(threads, guess);
    SetRandSeed(20261216);
    SprayMask(MaskView{pixels.data(), w, h, w}, range);
    return Sprayed{pixels, RandSeed()};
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

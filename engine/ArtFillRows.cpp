#include "engine/ArtFillRows.h"

#include "engine/ArtNoise.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstring>

namespace {
std::uint8_t ClampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
} // namespace

void TFillRows::MakeRow(int r, InkSpan span, std::uint8_t* out) const
{
    if (span.Empty())
        return;
    const std::size_t count = std::size_t(span.Last - span.First + 1);
    thread_local std::vector<std::uint32_t> seeds; // kept: rows are made many times a drawing
    if (Amount > 0) {
        std::uint32_t seed = SeedAfter(NoiseStart, (std::uint64_t(Width) * std::uint64_t(r) + std::uint64_t(span.First)) * 3);
        seeds.resize(count * 3);
        NextSeedsFrom(seed, seeds.data(), seeds.size());
    }
    if (Ramp.empty()) {
        // A noise fill: each channel of the text colour moved by its own
        // draw, red first, then green, then blue.
        const int n = Amount;
        const int half = n >> 1;
        const int red = GetRValue(TextColor), green = GetGValue(TextColor), blue = GetBValue(TextColor);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t* s = &seeds[3 * i];
            out[3 * i + 2] = ClampByte(red + RandomFromSeed(n, s[0]) - half);
            out[3 * i + 1] = ClampByte(green + RandomFromSeed(n, s[1]) - half);
            out[3 * i] = ClampByte(blue + RandomFromSeed(n, s[2]) - half);
        }
        return;
    }
    if (Vertical) {
        const std::uint8_t* px = &Ramp[3 * std::size_t(r)];
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(out + 3 * i, px, 3);
    } else {
        std::memcpy(out, Ramp.data() + 3 * std::size_t(span.First), count * 3);
    }
    // The noise over a gradient: one draw a byte in memory order.
    if (Amount > 0)
        AddNoiseBytes(out, seeds.data(), count * 3, Amount);
}

/*
 * Shifts bytes by seeded noise centred near zero, clamped to 0..255.
 */
#include "engine/ArtNoise.h"

#include "engine/ArtWideLoops.h"

#include <algorithm>

ART_WIDE_LOOP void AddNoiseBytes(std::uint8_t* bytes, const std::uint32_t* seeds, std::size_t count,
                                 std::uint8_t amount)
{
    const int half = amount >> 1;
    for (std::size_t i = 0; i < count; ++i) {
        // Amount 10 and seed 0x80000000 draw 5; less the half, 5, the byte stays unchanged.
        const int draw = int((std::uint64_t(amount) * seeds[i]) >> 32);
        bytes[i] = static_cast<std::uint8_t>(std::clamp(int(bytes[i]) + draw - half, 0, 255));
    }
}

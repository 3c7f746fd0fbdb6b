// The noise's per-byte kernel: one draw of the generator a byte.
//
//   bytes[i] := clamp(bytes[i] + (amount * seeds[i] >> 32) - amount / 2, 0, 255)
//
// with the unsigned 64-bit product, the seeds as NextSeedsFrom writes them:
// exactly what drawing Random(amount) for each byte in turn gives.
#pragma once

#include <cstddef>
#include <cstdint>

void AddNoiseBytes(std::uint8_t* bytes, const std::uint32_t* seeds, std::size_t count, std::uint8_t amount);

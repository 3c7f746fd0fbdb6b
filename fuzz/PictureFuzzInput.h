// The layout of an input of the picture fuzz target, shared with the test
// that replays kept inputs (tests/platform/HostilePictureTest.cpp): byte 0 picks the
// picture file's extension (the loader reads by content; the extension only
// steers it), byte 1 the canvas size and placements, the rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace picture_fuzz_input {

inline constexpr const char* Extensions[] = {
    ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".ico", ".cur", ".svg", ".svgz", ".xpm", ".pbm",
    ".ppm", ".xbm", ".tif", ".webp", ".tga", ".icns", ".wbmp", ".art", ".txt", "", ".PNG",
};

struct Parts {
    const char* Extension;
    std::uint8_t Layout;
    std::span<const std::uint8_t> File;
};

// Nothing for an input of fewer than two bytes.
inline std::optional<Parts> Split(std::span<const std::uint8_t> input)
{
    if (input.size() < 2)
        return std::nullopt;
    return Parts{Extensions[input[0] % std::size(Extensions)], input[1], input.subspan(2)};
}

} // namespace picture_fuzz_input

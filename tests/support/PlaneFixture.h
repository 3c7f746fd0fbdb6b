// Coverage planes for the depth effects' kernel tests: guard bytes after
// every row, random soft-edged shapes, and the edge distance's rule read
// plainly.
#pragma once

#include "engine/ArtDistance.h"
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

constexpr int Guard = 4;
constexpr std::uint8_t GuardByte = 0xA5;

// A width x height plane with guard bytes after every row.
struct Plane {
    int width, height;
    std::vector<std::uint8_t> bytes;
    Plane(int w, int h)
        : width(w)
        , height(h)
        , bytes(std::size_t(w + Guard) * h, GuardByte)
    {
        for (int y = 0; y < h; ++y)
            std::fill_n(Row(y), w, 0);
    }
    std::uint8_t* Row(int y) { return bytes.data() + std::size_t(y) * (width + Guard); }
    std::uint8_t& At(int x, int y) { return Row(y)[x]; }
    MaskView View() { return MaskView{bytes.data(), width, height, width + Guard}; }
    bool GuardsIntact()
    {
        for (int y = 0; y < height; ++y)
            if (std::any_of(Row(y) + width, Row(y) + width + Guard, [](std::uint8_t b) { return b != GuardByte; }))
                return false;
        return true;
    }
    void Fill(int x0, int y0, int x1, int y1, int value)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                At(x, y) = std::uint8_t(value);
    }
};

// Blobs of full coverage with soft edges, and a few stray pixels.
inline Plane RandomShape(std::mt19937& random, int w, int h)
{
    Plane plane(w, h);
    std::uniform_int_distribution<int> cx(0, w - 1), cy(0, h - 1), radius(1, std::max(2, std::min(w, h) / 3));
    for (int blob = 0; blob < 3; ++blob) {
        const int x0 = cx(random), y0 = cy(random), r = radius(random);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double d = std::hypot(x - x0, y - y0);
                const int c = int(std::clamp((r + 0.5 - d) * 255.0, 0.0, 255.0));
                plane.At(x, y) = std::uint8_t(std::max<int>(plane.At(x, y), c));
            }
    }
    std::uniform_int_distribution<int> any(0, 255);
    for (int k = 0; k < 3; ++k)
        plane.At(cx(random), cy(random)) = std::uint8_t(any(random));
    return plane;
}

// The distance rule read plainly: every pixel of the other side within the
// window, those of a frame beyond the view included (outside, coverage 0),
// searched for the nearest, then the least covered.
inline std::int32_t SlowEdgeDistance(Plane& shape, int x, int y, int reach)
{
    const bool inside = shape.At(x, y) >= 128;
    std::int64_t best = -1;
    int bestCoverage = 0;
    // Beyond the frame every pixel is outside and farther than the frame's.
    for (int qy = std::max(y - reach, -1); qy <= std::min(y + reach, shape.height); ++qy)
        for (int qx = std::max(x - reach, -1); qx <= std::min(x + reach, shape.width); ++qx) {
            const bool beyond = qx < 0 || qy < 0 || qx >= shape.width || qy >= shape.height;
            const std::uint8_t c = beyond ? 0 : shape.At(qx, qy);
            if ((c >= 128) == inside)
                continue;
            const std::int64_t d2 = std::int64_t(qx - x) * (qx - x) + std::int64_t(qy - y) * (qy - y);
            if (best < 0 || d2 < best || (d2 == best && c < bestCoverage)) {
                best = d2;
                bestCoverage = c;
            }
        }
    if (best < 0)
        return 16 * reach;
    return std::min(16 * reach, EdgeSixteenths(best, std::uint8_t(bestCoverage), inside));
}


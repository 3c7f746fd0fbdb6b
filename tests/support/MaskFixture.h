// Small fixtures for engine tests: a 24-bit canvas to draw on, an engine bound
// to it, and masks filled with given coverage rows (no font involved).
#pragma once

#include "engine/ArtFontBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// A pf24bit bitmap of the given size filled with one colour.
inline void MakeCanvasBitmap(TBitmap& bitmap, int width, int height, TColor fill)
{
    bitmap.SetPixelFormat(pf24bit);
    bitmap.Canvas().Brush().Color = fill;
    bitmap.Canvas().Brush().Style = bsSolid;
    bitmap.SetSize(width, height);
    bitmap.Canvas().FillRect(Rect(0, 0, width, height));
}

// Sizes `mask` to width x height (all zero) through its own rasterisation of
// an empty text, then writes the given rows (top first) if any.
inline void FillMask(TArtMask& mask, int width, int height, std::initializer_list<std::vector<int>> rows = {})
{
    mask.RenderAt(u"", TSize{width, height}, TPoint{0, 0});
    for (int r = 0; r < height; ++r)
        if (std::uint8_t* line = mask.ScanLine(r))
            std::fill(line, line + width, 0);
    int r = 0;
    for (const std::vector<int>& row : rows) {
        for (int c = 0; c < int(row.size()); ++c)
            mask.ScanLine(r)[c] = static_cast<std::uint8_t>(row[c]);
        ++r;
    }
}

// An engine on a 1 x 1 canvas whose mask a test fills and filters alone.
struct MaskEngine {
    TBitmap surface;
    TArtFont font{&surface.Canvas()};
    TArtMask& mask = font.Mask();
    MaskEngine() { MakeCanvasBitmap(surface, 1, 1, clWhite); }
};

inline std::vector<int> MaskRow(TArtMask& mask, int r)
{
    return std::vector<int>(mask.ScanLine(r), mask.ScanLine(r) + mask.Width());
}

inline std::vector<std::vector<int>> MaskRows(TArtMask& mask)
{
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < mask.Height(); ++r)
        rows.push_back(MaskRow(mask, r));
    return rows;
}

// Blue, green, red of one pixel of a pf24bit bitmap.
struct Bgr {
    int b, g, r;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};
inline Bgr PixelAt(const TBitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return Bgr{p[0], p[1], p[2]};
}
inline std::ostream& operator<<(std::ostream& os, const Bgr& p)
{
    return os << "(b " << p.b << ", g " << p.g << ", r " << p.r << ")";
}

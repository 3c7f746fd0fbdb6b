// The text's gradient and noise fills made a row at a time, as the text is
// blended, instead of as a pattern of the whole mask first. A pixel's fill
// depends only on where it lies (its entry of the ramp, the draws at its
// place in the noise's sequence), so a row made alone is that row of the
// whole pattern, and only the rows' ink is made: a turned text's pattern
// would be tens of megabytes, nearly all of it never read.
#pragma once

#include "engine/ArtInk.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

struct TFillRows {
    int Width = 0; // the mask's, which the noise's rows are laid out by
    // The gradient: one BGR entry a column (or a row, when Vertical); none
    // for a noise fill, which starts from the text colour.
    std::vector<std::uint8_t> Ramp;
    bool Vertical = false;
    TColor TextColor = 0;
    // The noise over it: Amount draws a byte, the sequence from NoiseStart,
    // three draws a pixel in row order (0: no noise).
    std::uint8_t Amount = 0;
    std::uint32_t NoiseStart = 0;

    // Writes the fill of pixels span.First .. span.Last of row r to out, three
    // bytes a pixel (blue, green, red).
    void MakeRow(int r, InkSpan span, std::uint8_t* out) const;
};

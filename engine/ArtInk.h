// Where a mask holds coverage: the first and last non-zero pixel of each row.
// The filters, the spray and the noise builders use it to leave out what is
// empty, so their cost follows the ink rather than the text's box (a rotated
// text's box is mostly empty). A span only ever marks where ink may be: every
// pixel outside it is zero.
#pragma once

#include "platform/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <vector>

struct InkSpan {
    int First = 0; // empty when First > Last
    int Last = -1;
    bool Empty() const { return First > Last; }
    // The smallest span holding both.
    InkSpan Join(InkSpan other) const
    {
        if (Empty())
            return other;
        if (other.Empty())
            return *this;
        return InkSpan{std::min(First, other.First), std::max(Last, other.Last)};
    }
    // Grown by `reach` on both sides and cut to 0..width-1.
    InkSpan Grown(std::int64_t reach, int width) const
    {
        if (Empty())
            return *this;
        return InkSpan{int(std::max<std::int64_t>(First - reach, 0)),
                       int(std::min<std::int64_t>(std::int64_t(Last) + reach, width - 1))};
    }
};

// The span of the non-zero bytes of row[0..width).
InkSpan RowInk(const std::uint8_t* row, int width);
// The same for a row known to be zero outside `bound` (a filter's output
// row, say, which it wrote only there): only the bound is read.
InkSpan RowInkWithin(const std::uint8_t* row, InkSpan bound);

// The span of every row of the view, top row first.
std::vector<InkSpan> MaskInk(const MaskView& mask);

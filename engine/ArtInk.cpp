/*
 * Finds the first and last non-zero byte of mask rows by closing in from both ends, in blocks of
 * 32 bytes, then 8, then singly. MaskInk runs this over all rows in parallel, each thread writing
 * only its own rows' entries.
 */
#include "engine/ArtInk.h"

#include "engine/ArtParallel.h"

#include <cstring>

namespace {
// The copy into words lets the bytes start at any address.
bool Zero32(const std::uint8_t* bytes)
{
    std::uint64_t words[4];
    std::memcpy(words, bytes, 32);
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}
} // namespace

InkSpan RowInk(const std::uint8_t* row, int width)
{
    if (!row || width <= 0)
        return InkSpan{};
    // 32 bytes, then eight at a time through the empty stretches, which are
    // most of a row (a turned line's rows above all).
    int first = 0;
    while (first + 32 <= width && Zero32(row + first))
        first += 32;
    while (first + 8 <= width) {
        std::uint64_t word;
        std::memcpy(&word, row + first, 8);
        if (word != 0)
            break;
        first += 8;
    }
    while (first < width && row[first] == 0)
        ++first;
    if (first == width)
        return InkSpan{};
    int last = width - 1;
    // The block must stay to the right of `first`, whose byte is known to be non-zero; that byte
    // also ends the last loop below without a bounds test.
    while (last - 31 > first && Zero32(row + last - 31))
        last -= 32;
    while (last - 7 > first) {
        std::uint64_t word;
        std::memcpy(&word, row + last - 7, 8);
        if (word != 0)
            break;
        last -= 8;
    }
    while (row[last] == 0)
        --last;
    return InkSpan{first, last};
}

InkSpan RowInkWithin(const std::uint8_t* row, InkSpan bound)
{
    if (bound.Empty())
        return bound;
    // The search counts from the bound's start, so the result is shifted back: 2..5 within a bound
    // of 10..20 becomes 12..15.
    const InkSpan found = RowInk(row + bound.First, bound.Last - bound.First + 1);
    return found.Empty() ? found : InkSpan{found.First + bound.First, found.Last + bound.First};
}

std::vector<InkSpan> MaskInk(const MaskView& mask)
{
    std::vector<InkSpan> spans(std::size_t(std::max(mask.Height, 0)));
    ParallelRows(mask.Height, 4 * RowsWorthSharing(mask.Width), [&](int begin, int end) {
        for (int r = begin; r < end; ++r)
            spans[std::size_t(r)] = RowInk(mask.Row(r), mask.Width);
    });
    return spans;
}

#include "engine/ArtInk.h"

#include <gtest/gtest.h>

#include <vector>

// The span of a row's non-zero bytes, across the 32- and eight-byte steps of the
// scan: ink at either end, in the middle of a word, and rows of every length
// around a word's size. Bytes beyond the width (guards) are never ink.
TEST(ArtInk, RowInkFindsTheFirstAndLastNonZeroByte)
{
    struct Case {
        int width;
        std::vector<int> ink; // positions of non-zero bytes
        int first, last;
    };
    const Case cases[] = {
        {0, {}, 0, -1},      {1, {}, 0, -1},      {1, {0}, 0, 0},        {7, {6}, 6, 6},
        {8, {0, 7}, 0, 7},   {9, {8}, 8, 8},      {16, {9, 10}, 9, 10},  {17, {3, 16}, 3, 16},
        {40, {}, 0, -1},     {40, {21}, 21, 21},  {41, {0, 40}, 0, 40}, {64, {8, 55}, 8, 55},
        // Around the 32-byte steps
        {96, {}, 0, -1},     {97, {96}, 96, 96},  {100, {33, 66}, 33, 66}, {70, {31, 32}, 31, 32},
        {128, {0, 127}, 0, 127}, {200, {63}, 63, 63},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> row(std::size_t(c.width) + 16, 0);
        for (std::size_t i = std::size_t(c.width); i < row.size(); ++i)
            row[i] = 0xAB; // guards: past the width
        for (int at : c.ink)
            row[std::size_t(at)] = 1;
        const InkSpan span = RowInk(row.data(), c.width);
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        if (c.ink.empty()) {
            EXPECT_TRUE(span.Empty());
        } else {
            EXPECT_EQ(span.First, c.first);
            EXPECT_EQ(span.Last, c.last);
        }
    }
}

TEST(ArtInk, JoinAndGrowKeepEmptySpansEmpty)
{
    EXPECT_TRUE(InkSpan{}.Join(InkSpan{}).Empty());
    EXPECT_TRUE(InkSpan{}.Grown(5, 10).Empty());
    const InkSpan joined = InkSpan{}.Join(InkSpan{4, 6}).Join(InkSpan{1, 2});
    EXPECT_EQ(joined.First, 1);
    EXPECT_EQ(joined.Last, 6);
    const InkSpan grown = InkSpan{1, 6}.Grown(3, 8);
    EXPECT_EQ(grown.First, 0);
    EXPECT_EQ(grown.Last, 7);
}

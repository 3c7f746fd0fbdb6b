#include "platform/Graphics.h"

#include <gtest/gtest.h>

// A fill covers exactly its rectangle (cut to the surface) with the brush
// colour, grey or not, on the 24-bit surfaces the engine draws on.
TEST(Canvas, FillRectCoversItsRectangleOnly)
{
    struct Case {
        TRect rect;
        TColor colour;
    };
    const Case cases[] = {
        {Rect(2, 1, 9, 4), RGB(10, 20, 30)},
        {Rect(0, 0, 11, 5), RGB(200, 200, 200)},
        {Rect(-3, 3, 4, 9), RGB(1, 2, 3)}, // partly off the surface
        {Rect(5, 2, 6, 3), RGB(0, 255, 7)},
    };
    for (const Case& c : cases) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(11, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 33; ++x)
                bitmap.ScanLine(y)[x] = 77;
        bitmap.Canvas().Brush().Color = c.colour;
        bitmap.Canvas().FillRect(c.rect);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 11; ++x) {
                const bool inside = x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top && y < c.rect.Bottom;
                const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
                const int expected[3] = {inside ? GetBValue(c.colour) : 77, inside ? GetGValue(c.colour) : 77,
                                         inside ? GetRValue(c.colour) : 77};
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(p[k], expected[k]) << "pixel " << x << "," << y << " byte " << k;
            }
    }
}

// Fuzz target for the coverage mask's filters and the two blends.
//
// The input sizes a canvas and a mask (the mask's width and height may be
// zero or negative, as an extent can be), fills the mask with its own bytes
// and then runs a program of operations read from the rest: Outline, Blur,
// Spray and the mirrors with every strength and range a byte can hold, and
// BlendColor / BlendPattern at any position, with any alpha byte and with a
// pattern that may or may not match the mask. Properties checked:
//  - a filter keeps the mask's width, height, row size and buffer size;
//  - a blend changes no canvas pixel outside the rectangle at its position
//    of the mask's size;
//  - a pattern that does not match the mask draws nothing;
//  - with a clear brush, alpha 0 draws nothing.
// AddressSanitizer and UndefinedBehaviorSanitizer watch every access.
#include "FuzzSupport.h"

#include "engine/ArtFontEx.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
using fuzz::ChangedOutside;
using fuzz::Pixels;


// Keeps an execution fast.
constexpr int MaxCanvasSide = 40;
constexpr int MaxMaskSide = 48;

struct Shape {
    int Width, Height, RowSize;
    std::size_t Bytes;
    friend bool operator==(const Shape&, const Shape&) = default;
};

Shape ShapeOf(const TArtMask& mask)
{
    return Shape{mask.Width(), mask.Height(), mask.RowSize(), mask.BufferSize()};
}

std::int32_t Position(FuzzedDataProvider& in)
{
    if (in.ConsumeBool())
        return in.ConsumeIntegralInRange<std::int32_t>(-2 * MaxMaskSide, 2 * MaxCanvasSide);
    return in.ConsumeIntegral<std::int32_t>();
}

void FillPattern(TBitmap& pattern, int width, int height, FuzzedDataProvider& in)
{
    pattern.SetSize(width, height);
    for (int r = 0; r < pattern.Height(); ++r) {
        std::uint8_t* row = pattern.ScanLine(r);
        for (int i = 0; i < 3 * pattern.Width(); ++i)
            row[i] = in.ConsumeIntegral<std::uint8_t>();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::StartGui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);

    TBitmap surface;
    surface.SetPixelFormat(pf24bit);
    surface.Canvas().Brush().Color = in.ConsumeIntegral<std::int32_t>();
    surface.Canvas().Brush().Style = bsSolid;
    surface.SetSize(in.ConsumeIntegralInRange(1, MaxCanvasSide), in.ConsumeIntegralInRange(1, MaxCanvasSide));
    surface.Canvas().Brush().Style = in.ConsumeBool() ? bsSolid : bsClear;
    TArtFontEx engine(&surface.Canvas());
    TArtMask& mask = engine.Mask();
    TArtBlend& blend = engine.Blend();

    const int maskWidth = in.ConsumeIntegralInRange(-3, MaxMaskSide);
    const int maskHeight = in.ConsumeIntegralInRange(-3, MaxMaskSide);
    mask.RenderAt(u"", TSize{maskWidth, maskHeight}, TPoint{0, 0});
    for (int r = 0; r < mask.Height(); ++r)
        if (std::uint8_t* row = mask.ScanLine(r))
            for (int c = 0; c < mask.Width(); ++c)
                row[c] = in.ConsumeIntegral<std::uint8_t>();

    while (in.remaining_bytes() > 0) {
        const Shape shape = ShapeOf(mask);
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: mask.Outline(); break;
        case 1: mask.Blur(in.ConsumeIntegral<std::uint8_t>()); break;
        case 2: mask.Spray(in.ConsumeIntegral<std::uint8_t>(), engine.Random()); break;
        case 3: mask.FlipHorz(); break;
        case 4: mask.FlipVert(); break;
        case 5:
        case 6: {
            const bool pattern = in.ConsumeBool();
            const bool matching = in.ConsumeBool();
            if (pattern)
                FillPattern(blend.Pattern(), matching ? mask.Width() : in.ConsumeIntegralInRange(-2, MaxMaskSide),
                            matching ? mask.Height() : in.ConsumeIntegralInRange(-2, MaxMaskSide), in);
            const std::int32_t x = Position(in);
            const std::int32_t y = Position(in);
            const auto alpha = in.ConsumeIntegral<std::uint8_t>();
            const TColor color = in.ConsumeIntegral<std::int32_t>();
            const std::vector<std::uint8_t> before = Pixels(surface);
            if (pattern)
                blend.BlendPattern(x, y, alpha, mask);
            else
                blend.BlendColor(x, y, color, alpha, mask);
            FUZZ_CHECK(!ChangedOutside(surface, before, x, y, std::max(mask.Width(), 0), std::max(mask.Height(), 0)));
            const bool patternFits = blend.Pattern().Width() == std::max(mask.Width(), 0) &&
                                     blend.Pattern().Height() == std::max(mask.Height(), 0);
            if ((pattern && !patternFits) || (alpha == 0 && surface.Canvas().Brush().Style == bsClear))
                FUZZ_CHECK(Pixels(surface) == before);
            break;
        }
        case 7: surface.Canvas().Brush().Style = surface.Canvas().Brush().Style == bsSolid ? bsClear : bsSolid; break;
        }
        FUZZ_CHECK(ShapeOf(mask) == shape);
    }
    return 0;
}

/*
 * Mirrors a drawing below itself by comparing the surface before and after it is drawn. The
 * constructor saves the rows under the box, the caller then draws, and Reflect adds the
 * differences beneath. The surface is held by reference, so it must outlive the object and keep
 * its size and format in between.
 */
#include "engine/ArtReflection.h"

#include <algorithm>
#include <cstring>

int ReflectionRows(int drawingHeight, int heightPercent)
{
    // The product is 64-bit so tall drawings cannot overflow; adding 50 rounds halves up: 45 rows
    // at 50 percent give 2300 / 100 = 23.
    return int((std::int64_t(std::max(drawingHeight, 0)) * std::clamp(heightPercent, 0, 100) + 50) / 100);
}

int ReflectionExtent(const TArtReflection& reflection, int drawingHeight)
{
    if (!reflection.Enabled)
        return 0;
    return std::clamp(reflection.Gap, 0, 8 * ReflectionGapMax) + ReflectionRows(drawingHeight, reflection.Height);
}

TReflectionRows::TReflectionRows(QImage& surface, const TRect& box, const TArtReflection& reflection)
    : FSurface(surface)
    , FBox(box)
    , FReflection(reflection)
{
    // Returning here leaves FRows at 0, which turns Reflect into a no-op.
    if (!reflection.Enabled || surface.isNull() || surface.format() != QImage::Format_BGR888)
        return;
    // Counted from the unclipped box, so the fade keeps its length when part of the box is off the
    // surface.
    FRows = ReflectionRows(box.Height(), reflection.Height);
    FLeft = std::max(box.Left, 0);
    FRight = std::min(box.Right, surface.width());
    FTop = std::max(box.Top, 0);
    FBottom = std::min(box.Bottom, surface.height());
    if (FRight <= FLeft || FBottom <= FTop) {
        FRows = 0;
        return;
    }
    const std::size_t bytes = 3 * std::size_t(FRight - FLeft);
    FUnder.resize(std::size_t(FBottom - FTop) * bytes);
    for (int y = FTop; y < FBottom; ++y)
        std::memcpy(&FUnder[std::size_t(y - FTop) * bytes], surface.constScanLine(y) + 3 * std::size_t(FLeft), bytes);
}

void TReflectionRows::Reflect()
{
    if (FRows <= 0)
        return;
    const std::size_t bytes = 3 * std::size_t(FRight - FLeft);
    std::uint8_t* bits = FSurface.bits();
    const std::size_t stride = std::size_t(FSurface.bytesPerLine());
    const auto drawn = [&](int y) { return bits + std::size_t(y) * stride + 3 * std::size_t(FLeft); };
    const auto under = [&](int y) { return &FUnder[std::size_t(y - FTop) * bytes]; };
    // The drawing's foot: its lowest changed row on the surface.
    int foot = FBottom - 1;
    while (foot >= FTop && std::memcmp(drawn(foot), under(foot), bytes) == 0)
        --foot;
    if (foot < FTop)
        return;
    const int gap = std::clamp(FReflection.Gap, 0, 8 * ReflectionGapMax);
    const int scale = std::clamp(FReflection.Opacity, 0, 100) * 256 / 100;
    for (int i = 0; i < FRows; ++i) {
        const int from = foot - i;
        const int to = foot + 1 + gap + i;
        // Sources lie at or above the foot and targets below it, so a reflected row is never read
        // back.
        if (from < FTop || to < 0 || to >= FSurface.height())
            continue;
        // With Opacity 50 and 4 rows, scale is 128 and the weights are 128, 96, 64, 32.
        const int weight = scale * (FRows - i) / FRows;
        const std::uint8_t* d = drawn(from);
        const std::uint8_t* u = under(from);
        std::uint8_t* t = drawn(to);
        for (std::size_t k = 0; k < bytes; ++k)
            t[k] = std::uint8_t(std::clamp(t[k] + (((int(d[k]) - int(u[k])) * weight) >> 8), 0, 255));
    }
}

// Fixtures for renderer and placement tests: an effect engine bound to a
// 24-bit canvas, small graphics built pixel by pixel, and the generator's
// sequence advanced by hand.
#pragma once

#include "engine/ArtFontEx.h"
#include "platform/Random.h"
#include "support/MaskFixture.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const TPoint& p) { return os << "(" << p.X << ", " << p.Y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const TSize& s) { return os << s.cx << " x " << s.cy; }
inline std::ostream& operator<<(std::ostream& os, const TRect& r)
{
    return os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

// An engine drawing on its own width x height canvas, filled with `fill` and
// left with a clear brush, as the label hands it over.
struct FxScene {
    TBitmap surface;
    TArtFontEx engine{&surface.Canvas()};

    FxScene(int width, int height, TColor fill)
    {
        MakeCanvasBitmap(surface, width, height, fill);
        surface.Canvas().Brush().Style = bsClear;
    }
    TCanvas& Canvas() { return surface.Canvas(); }
    TArtEffect& Effect() { return engine.Effect(); }
    TBitmap& Pattern() { return engine.Blend().Pattern(); }
};

inline Bgr ToBgr(TColor color)
{
    const TColor c = ColorToRGB(color);
    return Bgr{GetBValue(c), GetGValue(c), GetRValue(c)};
}

// An ARGB image of one colour (alpha in the high byte of `argb`).
inline QImage SolidImage(int width, int height, QRgb argb)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(argb);
    return image;
}

inline std::unique_ptr<TImageGraphic> MakeGraphic(QImage image, bool isIcon = false)
{
    return std::make_unique<TImageGraphic>(std::move(image), isIcon);
}

// The seed after `draws` values drawn from `seed`.
inline std::uint32_t SeedAfter(std::uint32_t seed, std::uint64_t draws)
{
    for (std::uint64_t i = 0; i < draws; ++i)
        seed = seed * 134775813u + 1u;
    return seed;
}

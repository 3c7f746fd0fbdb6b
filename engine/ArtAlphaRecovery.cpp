#include "engine/ArtAlphaRecovery.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// One pixel from its two renders, channels in blue, green, red order.
QRgb RecoverPixel(const std::uint8_t* black, const std::uint8_t* white)
{
    int shown[3]; // the backdrop's share in each channel
    for (int c = 0; c < 3; ++c)
        shown[c] = std::clamp(white[c] - black[c], 0, 255);
    const int meanShown = (shown[0] + shown[1] + shown[2] + 1) / 3;
    const int alpha = 255 - meanShown;
    if (alpha == 0)
        return 0;
    // A channel whose share differs from the mean would be exact over black
    // and off over white; half the difference splits the error between them.
    const auto unweight = [&](int c) {
        const int twiceWeighted = std::max(0, 2 * black[c] + shown[c] - meanShown);
        return std::min(255, (twiceWeighted * 255 + alpha) / (2 * alpha));
    };
    return qRgba(unweight(2), unweight(1), unweight(0), alpha);
}

} // namespace

QImage RecoverAlpha(const TBitmap& overBlack, const TBitmap& overWhite)
{
    const int width = overBlack.Width();
    const int height = overBlack.Height();
    if (overWhite.Width() != width || overWhite.Height() != height)
        throw EPlatformError("Cannot recover transparency: the renders over black (" + std::to_string(width) + "x" +
                             std::to_string(height) + ") and over white (" + std::to_string(overWhite.Width()) + "x" +
                             std::to_string(overWhite.Height()) + ") differ in size");
    QImage result(width, height, QImage::Format_ARGB32);
    if (width > 0 && height > 0 && result.isNull())
        throw EPlatformError("Cannot recover transparency of a " + std::to_string(width) + "x" +
                             std::to_string(height) + " picture: out of memory");
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* black = overBlack.ScanLine(y);
        const std::uint8_t* white = overWhite.ScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = RecoverPixel(black + 3 * x, white + 3 * x);
    }
    return result;
}

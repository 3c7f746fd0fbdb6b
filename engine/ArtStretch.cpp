/*
 * Works out, for each target pixel, which picture pixels to mix and lays the mix over what the
 * target already holds. StretchPictureSlice finds the column taps once, then the row taps as it
 * goes down, and Mix blends the four pixels where they cross, one channel at a time. StretchTap
 * keeps the positions in integers and leans on FloorDiv for those left of the picture's first
 * centre.
 */
#include "engine/ArtStretch.h"

#include <algorithm>
#include <vector>

namespace {
// Floor division for a positive divisor.
std::int64_t FloorDiv(std::int64_t num, std::int64_t den)
{
    std::int64_t q = num / den;
    // Division truncates towards zero, so an inexact negative quotient is one too high: -3 / 2
    // gives -1 and becomes -2.
    if (num % den != 0 && num < 0)
        --q;
    return q;
}

// One channel (at bit `shift`) of the bilinear mix of four premultiplied pixels.
inline unsigned Mix(QRgb p00, QRgb p01, QRgb p10, QRgb p11, int fx, int fy, int shift)
{
    const auto c = [shift](QRgb p) { return int((p >> shift) & 0xFF); };
    const int top = c(p00) * (256 - fx) + c(p01) * fx;
    const int bottom = c(p10) * (256 - fx) + c(p11) * fx;
    // The weights multiply to 65536 in total, so 32768 rounds to nearest and the result never
    // passes 255.
    return unsigned((top * (256 - fy) + bottom * fy + 32768) >> 16);
}
} // namespace

TStretchTap StretchTap(std::int64_t position, std::int64_t wholeLength, int pictureLength)
{
    // (2i + 1) * pw / (2W) - 1/2, in 1/256, floored.
    const std::int64_t at =
        FloorDiv((2 * position + 1) * pictureLength * 256 - wholeLength * 256, 2 * wholeLength);
    const std::int64_t first = at >> 8; // arithmetic: floors a negative position too
    const auto clamp = [pictureLength](std::int64_t v) { return int(std::clamp<std::int64_t>(v, 0, pictureLength - 1)); };
    // With 2 picture pixels over 4, position 1 gives at = 64: taps 0 and 1, weight 64. Position 0
    // gives -64: both taps clamp to 0, so its weight of 192 changes nothing.
    return TStretchTap{clamp(first), clamp(first + 1), int(at & 0xFF)};
}

void StretchPictureSlice(const Rgb24View& target, TSize whole, TPoint offset, const QImage& picture)
{
    if (!target.Top || target.Width <= 0 || target.Height <= 0 || whole.cx <= 0 || whole.cy <= 0 || picture.isNull())
        return;
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int pw = source.width();
    const int ph = source.height();
    std::vector<TStretchTap> columns(std::size_t(target.Width));
    for (int c = 0; c < target.Width; ++c)
        columns[std::size_t(c)] = StretchTap(std::int64_t(offset.X) + c, whole.cx, pw);
    for (int r = 0; r < target.Height; ++r) {
        const TStretchTap row = StretchTap(std::int64_t(offset.Y) + r, whole.cy, ph);
        const auto* upper = reinterpret_cast<const QRgb*>(source.constScanLine(row.First));
        const auto* lower = reinterpret_cast<const QRgb*>(source.constScanLine(row.Second));
        std::uint8_t* out = target.Row(r);
        for (int c = 0; c < target.Width; ++c, out += 3) {
            const TStretchTap& col = columns[std::size_t(c)];
            const QRgb p00 = upper[col.First], p01 = upper[col.Second];
            const QRgb p10 = lower[col.First], p11 = lower[col.Second];
            const unsigned a = Mix(p00, p01, p10, p11, col.Weight, row.Weight, 24);
            // Premultiplied colours are no greater than their alpha, so they are 0 here too and
            // the target pixel stays as it is.
            if (a == 0)
                continue;
            const unsigned s[3] = {Mix(p00, p01, p10, p11, col.Weight, row.Weight, 0),   // blue
                                   Mix(p00, p01, p10, p11, col.Weight, row.Weight, 8),   // green
                                   Mix(p00, p01, p10, p11, col.Weight, row.Weight, 16)}; // red
            for (int k = 0; k < 3; ++k) {
                // Source over: the premultiplied sample plus what shows through.
                const unsigned v = s[k] + (out[k] * (255 - a) + 127) / 255;
                out[k] = static_cast<std::uint8_t>(std::min(v, 255u));
            }
        }
    }
}

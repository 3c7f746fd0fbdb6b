/*
 * Reduces a picture of colour glyphs, held at three times the mask's scale, to a layer of
 * premultiplied four-byte pixels at mask scale, and composites that layer onto 24-bit pixels. The
 * layer's At is counted in mask pixels throughout: DownsampleColorGlyphs derives it,
 * CoverColorGlyphs merges the layer's alpha into the mask there, and DrawColorLayer adds the
 * mask's own position to it. A mask that is mirrored needs FlipColorLayer with its size and the
 * same flags, or colour and coverage part ways.
 */
#include "engine/ArtColorLayer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int RasterScale = 3; // the mask's

// One 3 x 3 block of one channel, weighted as the mask's downsampling weighs
// coverage (the corners on the anti-diagonal count half), shifted right by 3.
std::uint8_t Block(const std::uint8_t* t, const std::uint8_t* m, const std::uint8_t* b, int channel)
{
    const auto at = [channel](const std::uint8_t* row, int i) { return unsigned(row[4 * i + channel]); };
    const unsigned sum = at(t, 0) + at(t, 1) + (at(t, 2) >> 1) + at(m, 0) + at(m, 1) + at(m, 2) + (at(b, 0) >> 1) +
                         at(b, 1) + at(b, 2);
    // The weights add up to 8, hence the shift. The halves truncate, so nine values of 255 sum to
    // 7 * 255 + 2 * 127 = 2039 and give 254. Colour and alpha share the weights, so a colour at
    // most its alpha stays so.
    return static_cast<std::uint8_t>(sum >> 3);
}
} // namespace

TArtColorLayer DownsampleColorGlyphs(const TColorGlyphPicture& picture)
{
    TArtColorLayer layer;
    const QImage& image = picture.Pixels;
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return layer;
    // Whole blocks only: a width of 20 gives 6, and the last 2 columns are dropped.
    layer.Width = image.width() / RasterScale;
    layer.Height = image.height() / RasterScale;
    layer.At = TPoint{picture.At.x() / RasterScale, picture.At.y() / RasterScale};
    if (layer.Empty())
        return TArtColorLayer{};
    layer.Pixels.assign(std::size_t(layer.Width) * std::size_t(layer.Height) * 4, 0);
    // ARGB32 is one 32-bit word a pixel: blue, green, red, alpha in memory on
    // a little-endian machine; read as words, so the order holds on any.
    std::vector<std::uint8_t> rows(std::size_t(image.width()) * 4 * RasterScale);
    for (int r = 0; r < layer.Height; ++r) {
        for (int k = 0; k < RasterScale; ++k) {
            const auto* words = reinterpret_cast<const QRgb*>(image.constScanLine(r * RasterScale + k));
            std::uint8_t* out = rows.data() + std::size_t(k) * std::size_t(image.width()) * 4;
            for (int c = 0; c < image.width(); ++c) {
                out[4 * c] = std::uint8_t(qBlue(words[c]));
                out[4 * c + 1] = std::uint8_t(qGreen(words[c]));
                out[4 * c + 2] = std::uint8_t(qRed(words[c]));
                out[4 * c + 3] = std::uint8_t(qAlpha(words[c]));
            }
        }
        const std::size_t stride = std::size_t(image.width()) * 4;
        std::uint8_t* out = layer.Row(r);
        for (int c = 0; c < layer.Width; ++c) {
            // Each output pixel starts 12 bytes after the last, three unpacked source pixels on.
            const std::uint8_t* t = rows.data() + std::size_t(c) * 4 * RasterScale;
            for (int channel = 0; channel < 4; ++channel)
                out[4 * c + channel] = Block(t, t + stride, t + 2 * stride, channel);
        }
    }
    return layer;
}

void CoverColorGlyphs(const TArtColorLayer& layer, const MaskView& mask)
{
    for (int r = 0; r < layer.Height; ++r) {
        const int y = layer.At.Y + r;
        if (y < 0 || y >= mask.Height)
            continue;
        const std::uint8_t* from = layer.Row(r);
        std::uint8_t* to = mask.Row(y);
        for (int c = 0; c < layer.Width; ++c) {
            const int x = layer.At.X + c;
            // Taking the maximum keeps coverage already in the mask and leaves it nowhere below
            // the layer's alpha.
            if (x >= 0 && x < mask.Width)
                to[x] = std::max(to[x], from[4 * c + 3]);
        }
    }
}

void FlipColorLayer(TArtColorLayer& layer, TSize mask, bool horz, bool vert)
{
    if (layer.Empty())
        return;
    if (horz) {
        for (int r = 0; r < layer.Height; ++r) {
            // Reversed as whole 32-bit words, so each pixel's four bytes keep their order.
            auto* row = reinterpret_cast<std::uint32_t*>(layer.Row(r));
            std::reverse(row, row + layer.Width);
        }
        // The gap at the right becomes the gap at the left: in a mask 100 wide, a layer 20 wide at
        // 10 moves to 70.
        layer.At.X = mask.cx - (layer.At.X + layer.Width);
    }
    if (vert) {
        const std::size_t bytes = std::size_t(layer.Width) * 4;
        std::vector<std::uint8_t> swap(bytes);
        for (int r = 0; r < layer.Height / 2; ++r) {
            std::uint8_t* a = layer.Row(r);
            std::uint8_t* b = layer.Row(layer.Height - 1 - r);
            std::memcpy(swap.data(), a, bytes);
            std::memcpy(a, b, bytes);
            std::memcpy(b, swap.data(), bytes);
        }
        layer.At.Y = mask.cy - (layer.At.Y + layer.Height);
    }
}

void DrawColorLayer(const TArtColorLayer& layer, const Rgb24View& pixels, TPoint maskAt, unsigned alphaScale)
{
    if (layer.Empty() || alphaScale == 0)
        return;
    for (int r = 0; r < layer.Height; ++r) {
        // Summed in 64 bits so that a far-off position cannot overflow before the clipping test.
        const std::int64_t y = std::int64_t(maskAt.Y) + layer.At.Y + r;
        if (y < 0 || y >= pixels.Height)
            continue;
        const std::uint8_t* from = layer.Row(r);
        std::uint8_t* to = pixels.Row(int(y));
        for (int c = 0; c < layer.Width; ++c) {
            const std::int64_t x = std::int64_t(maskAt.X) + layer.At.X + c;
            const std::uint8_t* source = from + 4 * c;
            if (x < 0 || x >= pixels.Width || source[3] == 0)
                continue;
            // Source over, premultiplied: out = s * k + d * (1 - a * k), k the text's alpha.
            const unsigned a = (unsigned(source[3]) * alphaScale) >> 8;
            std::uint8_t* dest = to + 3 * x;
            for (int channel = 0; channel < 3; ++channel) {
                const unsigned s = (unsigned(source[channel]) * alphaScale) >> 8;
                // The 127 rounds to nearest. At alphaScale 128, a colour of 200 with alpha 255
                // over 100 gives s = 100, a = 127, d = 50, so 150.
                const unsigned d = (unsigned(dest[channel]) * (255 - a) + 127) / 255;
                dest[channel] = std::uint8_t(std::min(255u, s + d));
            }
        }
    }
}

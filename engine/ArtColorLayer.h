// TArtColorLayer: the colour glyphs of a line (emoji of a colour font) on
// the pixel grid of its coverage mask, kept in their own colours.
//
// The mask turns every glyph into coverage, and a colour glyph into the grey
// of its colours, which then takes the text's fill like a letter. With colour
// glyphs kept, the mask is given each such glyph's whole shape (its alpha,
// where that is more than the grey: CoverColorGlyphs), so the stroke, glow,
// shadow, outline and blur surround it as they surround a letter, and the
// glyph's own colours are laid over the text's fill afterwards
// (DrawColorLayer), at the text's alpha.
//
// Made from the colour glyphs painted three times larger, as the mask's text
// is (ColorGlyphs.h), each 3 x 3 block weighted as the mask weighs its
// blocks, so a colour glyph's alpha is the coverage a letter of that shape
// would have. Pixels are premultiplied blue, green, red, alpha.
#pragma once

#include "platform/ColorGlyphs.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

struct TArtColorLayer {
    std::vector<std::uint8_t> Pixels; // 4 bytes a pixel, Width x Height, top-down
    int Width = 0;
    int Height = 0;
    TPoint At{0, 0}; // its top-left in mask pixels

    bool Empty() const { return Width <= 0 || Height <= 0; }
    const std::uint8_t* Row(int r) const { return Pixels.data() + std::size_t(r) * std::size_t(Width) * 4; }
    std::uint8_t* Row(int r) { return Pixels.data() + std::size_t(r) * std::size_t(Width) * 4; }
};

// The layer of colour glyphs painted three times larger (`picture.At` a
// multiple of 3 in that raster).
TArtColorLayer DownsampleColorGlyphs(const TColorGlyphPicture& picture);

// Raises each mask pixel under the layer to at least the layer's alpha.
void CoverColorGlyphs(const TArtColorLayer& layer, const MaskView& mask);

// The layer of a mask of `mask` pixels flipped as the mask is flipped.
void FlipColorLayer(TArtColorLayer& layer, TSize mask, bool horz, bool vert);

// Lays the layer over 24-bit BGR pixels, the mask's top-left at `maskAt`,
// with `alphaScale` (0 to 256, AlphaScale) of its weight; cut to the pixels.
void DrawColorLayer(const TArtColorLayer& layer, const Rgb24View& pixels, TPoint maskAt, unsigned alphaScale);

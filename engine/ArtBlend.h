// TArtBlend: lays a coverage mask onto the engine's canvas and blends a solid
// colour (BlendColor) or the 24-bit pattern FPattern (BlendPattern) through it
// at an alpha percentage.
//
// What a blend gives is that of a work surface the mask's size which starts as
// the canvas brush colour (solid brush) or a copy of the destination (clear
// brush), is blended, and is copied back whole; a 24-bit canvas is blended in
// place to the same effect. Weights:
//   S = alpha * 256 / 100 (truncating), w = (coverage * S) >> 8,
//   d' = d + ((s - d) * w >> 8) with an arithmetic shift (rounds toward minus
//   infinity), so the result stays between d and s; w = 255 copies s.
#pragma once

#include "engine/ArtInk.h"
#include "platform/Graphics.h"
#include "platform/compat/Persistent.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

class TArtFont;
class TArtMask;

// A layer blended later at full weight (an alpha of 100) with its mask's
// top-left at (X, Y) on the canvas: wherever its coverage is 255 it replaces
// the pixel whatever lay there, so what is blended before it may leave those
// pixels alone. The caller vouches that the layer will be drawn so.
struct THidingLayer {
    const TArtMask* Mask = nullptr;
    int X = 0, Y = 0;
};

class TArtBlend : public TPersistent {
public:
    explicit TArtBlend(TArtFont* owner);
    ~TArtBlend() override;
    std::string ClassName() const override { return "TArtBlend"; }
    // Copies the source's pattern; the work surface and owner stay.
    void Assign(const TPersistent* source) override;

    // With `hiding`, the pixels it will replace are skipped: the canvas ends
    // the same once that layer is drawn, with less work.
    void BlendColor(int x, int y, TColor color, std::uint8_t alpha, const TArtMask& mask,
                    const THidingLayer* hiding = nullptr);
    // BlendColor of a layer width x height whose rows are made as they are
    // blended, so that no buffer of its size is needed: rows(first, end, use)
    // hands rows first..end-1, in order, to use(r, ink, coverage) (coverage:
    // the row's bytes, read within its ink), and may be called from several
    // threads at once for different rows. Only onto a 24-bit canvas, which is
    // blended in place (BlendsInPlace); onto any other it draws nothing.
    using TCoverageRowUse = std::function<void(int r, InkSpan ink, const std::uint8_t* coverage)>;
    using TCoverageRows = std::function<void(int first, int end, const TCoverageRowUse& use)>;
    void BlendColorRows(int x, int y, TColor color, std::uint8_t alpha, int width, int height,
                        const TCoverageRows& rows, const THidingLayer* hiding = nullptr);
    bool BlendsInPlace() const;
    void BlendPattern(int x, int y, std::uint8_t alpha, const TArtMask& mask);
    // The same with a pattern made a row at a time as it is blended:
    // makeRow(r, span, out) writes the pattern's pixels span.First ..
    // span.Last of row r to out, three bytes each. Nothing the mask's size
    // is kept.
    void BlendPatternRows(int x, int y, std::uint8_t alpha, const TArtMask& mask,
                          const std::function<void(int r, InkSpan span, std::uint8_t* out)>& makeRow);

    TBitmap& Pattern() { return *FPattern; }
    TBitmap& Work() { return *FWork; }
    TArtFont* ArtFont() const { return FArtFont; }

private:
    // Prepares FWork from the destination, runs `blendRows`, copies FWork back.
    template <class BlendRows>
    void Blend(int x, int y, const TArtMask& mask, BlendRows&& blendRows);
    template <class BlendRows>
    void BlendInPlace(int x, int y, const TArtMask& mask, TCanvas& destination, BlendRows&& blendRows);
    template <class ForRows, class BlendRows>
    void BlendRowsInPlace(int x, int y, int width, int height, TCanvas& destination, ForRows&& forRows,
                          BlendRows&& blendRows);

    std::unique_ptr<TBitmap> FPattern;
    std::unique_ptr<TBitmap> FWork;
    TArtFont* FArtFont;
};

// Alpha percentage to the 0..256 scale: (alpha * 256) / 100, truncating.
// The byte may carry more than 100 (setters do not clamp); above 256 the
// weights would leave 0..255 and wrap, so the percentage counts as 100.
constexpr unsigned AlphaScale(std::uint8_t alpha) { return (std::min(unsigned(alpha), 100u) * 256u) / 100u; }

// The shadow's alpha: effect alpha x shadow alpha / 100 (truncating), each
// percentage taken as at most 100 first so the product cannot wrap its byte.
constexpr std::uint8_t ShadowAlpha(std::uint8_t effectAlpha, std::uint8_t shadowAlpha)
{
    return static_cast<std::uint8_t>((std::min(unsigned(effectAlpha), 100u) * std::min(unsigned(shadowAlpha), 100u)) / 100u);
}

// Blends one row: `source` is one BGR pixel repeated (sourceStep 0) or a row of
// pixels (sourceStep 3).
void BlendRow(std::uint8_t* work, const std::uint8_t* coverage, const std::uint8_t* source, int sourceStep,
              int width, unsigned scale);

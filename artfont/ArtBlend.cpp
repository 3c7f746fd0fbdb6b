/*
 * Lays a colour or a pattern onto the art font's canvas through a coverage mask. BlendColor and
 * BlendPattern differ in the source row they hand to BlendRow; Blend does the rest, building the
 * result in the FWork bitmap from the brush's fill or the canvas's own pixels and copying the
 * finished box back in one step. Both bitmaps are 24-bit, blue first.
 */
#include "artfont/ArtBlend.h"

#include "artfont/ArtFontBase.h"
#include "artfont/ArtInk.h"
#include "artfont/ArtMask.h"

#include <cstring>

TArtBlend::TArtBlend(TArtFont* owner)
    : FPattern(std::make_unique<TBitmap>())
    , FWork(std::make_unique<TBitmap>())
    , FArtFont(owner)
{
    FPattern->SetPixelFormat(pf24bit);
    FWork->SetPixelFormat(pf24bit);
}

TArtBlend::~TArtBlend()
{
    FPattern.reset();
    FWork.reset();
}

void TArtBlend::Assign(const TPersistent* source)
{
    // Only the pattern is taken over: FWork is filled again by each Blend, and the art font stays
    // this object's own.
    if (const auto* blend = dynamic_cast<const TArtBlend*>(source)) {
        FPattern->Assign(blend->FPattern.get());
        return;
    }
    TPersistent::Assign(source);
}

void BlendRow(std::uint8_t* work, const std::uint8_t* coverage, const std::uint8_t* source, int sourceStep,
              int width, unsigned scale)
{
    // A sourceStep of 0 repeats one colour pixel; 3 walks along a pattern row.
    for (int c = 0; c < width; ++c, work += 3, source += sourceStep) {
        const unsigned w = (unsigned(coverage[c]) * scale) >> 8;
        if (w == 0)
            continue;
        // Full weight copies the source, since the shift by 8 would fall short: 255 over 0 would
        // come out as 254.
        if (w == 255) {
            work[0] = source[0];
            work[1] = source[1];
            work[2] = source[2];
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const int d = work[k];
            // Arithmetic shift: the signed step rounds toward minus infinity.
            work[k] = static_cast<std::uint8_t>(d + (((int(source[k]) - d) * int(w)) >> 8));
        }
    }
}

template <class BlendRows>
void TArtBlend::Blend(int x, int y, TArtMask& mask, BlendRows&& blendRows)
{
    const int width = mask.Width();
    const int height = mask.Height();
    FWork->SetSize(width, height);
    TCanvas& destination = *FArtFont->Canvas();
    TCanvas& work = FWork->Canvas();
    work.Brush() = destination.Brush();
    // A solid brush replaces the whole box, ink or not; any other style keeps what the canvas
    // shows.
    if (destination.Brush().Style == bsSolid)
        work.FillRect(Rect(0, 0, width, height));
    else
        BitBlt(work, 0, 0, width, height, destination, x, y);
    // Pixels without coverage keep what the work holds: only each row's ink is blended.
    for (int r = 0; r < height; ++r) {
        const InkSpan ink = RowInk(mask.ScanLine(r), width);
        if (!ink.Empty())
            blendRows(FWork->ScanLine(r) + 3 * std::size_t(ink.First), mask.ScanLine(r) + ink.First, r, ink);
    }
    BitBlt(destination, x, y, width, height, work, 0, 0);
}

void TArtBlend::BlendColor(int x, int y, TColor color, std::uint8_t alpha, TArtMask& mask)
{
    if (!FArtFont || !FArtFont->Canvas())
        return;
    const TColor rgb = ColorToRGB(color);
    const std::uint8_t pixel[3] = {GetBValue(rgb), GetGValue(rgb), GetRValue(rgb)};
    const unsigned scale = AlphaScale(alpha);
    Blend(x, y, mask, [&](std::uint8_t* workRow, const std::uint8_t* coverage, int, InkSpan ink) {
        BlendRow(workRow, coverage, pixel, 0, ink.Last - ink.First + 1, scale);
    });
}

void TArtBlend::BlendPattern(int x, int y, std::uint8_t alpha, TArtMask& mask)
{
    if (!FArtFont || !FArtFont->Canvas())
        return;
    // The rows are read at the mask's positions, three bytes a pixel, so a pattern of another size
    // or format draws nothing at all.
    if (FPattern->Width() != mask.Width() || FPattern->Height() != mask.Height() ||
        FPattern->PixelFormat() != pf24bit)
        return;
    const unsigned scale = AlphaScale(alpha);
    Blend(x, y, mask, [&](std::uint8_t* workRow, const std::uint8_t* coverage, int r, InkSpan ink) {
        BlendRow(workRow, coverage, FPattern->ScanLine(r) + 3 * std::size_t(ink.First), 3, ink.Last - ink.First + 1,
                 scale);
    });
}

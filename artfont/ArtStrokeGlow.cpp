/*
 * Builds the coverage masks for a text's stroke and glow and paints them in their colours. The
 * constructor pads the text mask and strokes it, then pads that result, or the bare text when
 * there is no stroke, and turns it into the glow. Draw later blends the finished masks around the
 * text's position, using margins fixed at construction. A separate scope object changes a canvas
 * font's letter spacing and puts the old font back when it ends.
 */
#include "artfont/ArtStrokeGlow.h"

#include "artfont/ArtBlend.h"
#include "artfont/ArtGlow.h"
#include "artfont/ArtStroke.h"

#include <algorithm>
#include <cstring>

// The widths add up because the glow spreads from the stroke's outer edge: stroke 3 and glow 14
// need 17 pixels on each side.
int StrokeGlowMargin(const TArtEffect& effect)
{
    int margin = 0;
    if (effect.Stroke().Enabled())
        margin += effect.Stroke().Width();
    if (effect.Glow().Enabled())
        margin += effect.Glow().Size();
    return margin;
}

LetterSpacingScope::LetterSpacingScope(TCanvas* canvas, int spacing)
{
    if (!canvas || spacing == 0)
        return;
    FCanvas = canvas;
    FKept = std::make_unique<TFont>();
    FKept->Assign(&canvas->Font());
    TLogFont log = canvas->Font().LogFont();
    log.CharExtra = spacing;
    canvas->Font().SetLogFont(log);
}

LetterSpacingScope::~LetterSpacingScope()
{
    // FKept is null when the constructor returned early, and then FCanvas must not be used.
    if (FKept)
        FCanvas->Font().Assign(FKept.get());
}

// A 10 x 4 source with margin 3 becomes 16 x 10, its first pixel at column 3, row 3. The source
// must be another mask, since the sizes here are overwritten before its rows are copied.
void TArtMask::AssignPadded(const TArtMask& source, int margin)
{
    const int sourceWidth = std::max(source.FWidth, 0);
    const int sourceHeight = std::max(source.FHeight, 0);
    margin = std::max(margin, 0);
    FWidth = sourceWidth + 2 * margin;
    FHeight = sourceHeight + 2 * margin;
    FRowSize = RoundUpTo4(FWidth);
    FScanSize = source.FScanSize;
    FBits.assign(std::size_t(FRowSize) * std::size_t(FHeight), 0);
    for (int r = 0; r < sourceHeight && sourceWidth > 0 && !source.FBits.empty(); ++r)
        std::memcpy(ScanLine(r + margin) + margin, source.ScanLine(r), std::size_t(sourceWidth));
}

// The stroked shape only needs the stroke's room, the glow the whole margin:
// each layer is as small as it can be, since every pixel is worked on.
TArtStrokeGlowLayers::TArtStrokeGlowLayers(TArtFont* owner, const TArtMask& text, const TArtEffect& effect)
    : FEffect(effect)
    , FMargin(StrokeGlowMargin(effect))
    , FStrokeMargin(effect.Stroke().Enabled() ? effect.Stroke().Width() : 0)
{
    if (effect.Stroke().Enabled()) {
        FStroked = std::make_unique<TArtMask>(owner);
        FStroked->AssignPadded(text, FStrokeMargin);
        StrokeMask(FStroked->View(), effect.Stroke().Width());
    }
    if (effect.Glow().Enabled()) {
        FGlow = std::make_unique<TArtMask>(owner);
        FGlow->AssignPadded(FStroked ? *FStroked : text, FMargin - FStrokeMargin);
        GlowMask(FGlow->View(), effect.Glow().Size(), effect.Glow().Strength());
    }
}

const TArtMask& TArtStrokeGlowLayers::ShadowCaster(const TArtMask& text) const
{
    return FStroked ? *FStroked : text;
}

int TArtStrokeGlowLayers::ShadowInset() const
{
    return FStroked ? FStrokeMargin : 0;
}

void TArtStrokeGlowLayers::Draw(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha)
{
    // The glow goes first so that the stroke is painted over it.
    if (FGlow) {
        blend.BlendColor(textAt.X - FMargin, textAt.Y - FMargin, FEffect.Glow().Color(), alpha, *FGlow);
        canvas.Brush().Style = bsClear;
    }
    if (FStroked) {
        blend.BlendColor(textAt.X - FStrokeMargin, textAt.Y - FStrokeMargin, FEffect.Stroke().Color(), alpha,
                         *FStroked);
        canvas.Brush().Style = bsClear;
    }
}

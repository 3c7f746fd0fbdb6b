/*
 * Turns a text mask into up to three larger masks (a stroke band, a second band around it and a
 * glow around both) and blends them in the effect's colours. Build has to run before drawing: it
 * sets the margins and the layer pointers that the drawing, shadow and hiding methods read, a null
 * pointer meaning that the layer is absent. Masks are kept between calls and worked out again only
 * when the text or the settings that shape them change. LetterSpacingScope stands apart and
 * changes a canvas font's spacing for as long as it lives.
 */
#include "engine/ArtStrokeGlow.h"

#include "engine/ArtBlend.h"
#include "engine/ArtGlow.h"
#include "engine/ArtScaledFilters.h"
#include "engine/ArtStroke.h"

#include <algorithm>
#include <cstring>

namespace {
// The stroke's width outside the glyphs at the scale, by its position.
int OutsideStrokeWidth(const TArtEffect& effect, double scale)
{
    if (!effect.Stroke().Enabled())
        return 0;
    const int width = ScaledLength(effect.Stroke().Width(), scale);
    return StrokeOutsidePart(effect.Depth().StrokePosition, width);
}

int SecondStrokeWidth(const TArtEffect& effect, double scale)
{
    const TArtStroke2& stroke2 = effect.Depth().Stroke2;
    // A negative width counts as none, and the upper limit bounds how far the masks can grow.
    return stroke2.Enabled ? std::clamp(ScaledLength(stroke2.Width, scale), 0, 8 * StrokeWidthMax) : 0;
}
} // namespace

// Adds up the same lengths as Build does for FMargin, so at the same scale room reserved with this
// fits the widest layer. Widths of 3 and 2 with a glow of 5 give 10 on each side.
int StrokeGlowMargin(const TArtEffect& effect, double scale)
{
    int margin = OutsideStrokeWidth(effect, scale) + SecondStrokeWidth(effect, scale);
    if (effect.Glow().Enabled())
        margin += ScaledLength(effect.Glow().Size(), scale);
    return margin;
}

LetterSpacingScope::LetterSpacingScope(TCanvas* canvas, int spacing)
{
    // FKept stays empty on this path, which tells the destructor that there is nothing to restore.
    if (!canvas || spacing == 0)
        return;
    FCanvas = canvas;
    FKept = std::make_unique<TFont>();
    FKept->Assign(&canvas->Font());
    TLogFont log = canvas->Font().LogFont();
    log.CharExtra = spacing;
    canvas->Font().SetLogFont(log);
}

// Puts the whole saved font back, so other font changes made during the scope are undone as well.
// The canvas must outlive the scope.
LetterSpacingScope::~LetterSpacingScope()
{
    if (FKept)
        FCanvas->Font().Assign(FKept.get());
}

// Copies `source` into the middle of a mask that is `margin` wider on every side. A 5 x 3 source
// with margin 2 gives 9 x 7: rows 0, 1, 5 and 6 are cleared and rows 2 to 4 take the source's rows
// 0 to 2. The source must be another mask, since this one's size and bits are changed before the
// source is read.
void TArtMask::AssignPadded(const TArtMask& source, int margin)
{
    const int sourceWidth = std::max(source.FWidth, 0);
    const int sourceHeight = std::max(source.FHeight, 0);
    margin = std::max(margin, 0);
    FWidth = sourceWidth + 2 * margin;
    FHeight = sourceHeight + 2 * margin;
    FRowSize = RoundUpTo4(FWidth);
    FScanSize = source.FScanSize;
    // Every byte is written once: the margins cleared, the rest copied.
    InkChanged();
    FBits.resize(std::size_t(FRowSize) * std::size_t(FHeight));
    const bool copies = sourceWidth > 0 && !source.FBits.empty();
    for (int r = 0; r < FHeight && !FBits.empty(); ++r) {
        std::uint8_t* row = ScanLine(r);
        const int from = r - margin;
        if (!copies || from < 0 || from >= sourceHeight) {
            std::memset(row, 0, std::size_t(FRowSize));
            continue;
        }
        std::memset(row, 0, std::size_t(margin));
        std::memcpy(row + margin, source.ScanLine(from), std::size_t(sourceWidth));
        // Clears the right margin together with the bytes that pad the row out to FRowSize.
        std::memset(row + margin + sourceWidth, 0, std::size_t(FRowSize - margin - sourceWidth));
    }
}

// Takes over the dimensions only. The bytes are not copied and may be left from an earlier use, so
// the caller has to fill them.
void TArtMask::ShapeLike(const TArtMask& other)
{
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    FRowSize = other.FRowSize;
    FScanSize = other.FScanSize;
    InkChanged();
    FBits.resize(other.FBits.size());
}

TArtStrokeGlowLayers::TArtStrokeGlowLayers(TArtFont* owner, const TArtEffect& effect)
    : FOwner(owner)
    , FEffect(effect)
{
}

// The key that decides whether kept layers still serve. A disabled glow counts as size 0 and
// strength 0, so changing its values rebuilds nothing. Colours are left out because the masks hold
// coverage only; drawing reads them from the effect each time.
TArtStrokeGlowLayers::TSettings TArtStrokeGlowLayers::CurrentSettings() const
{
    const TArtGlow& glow = FEffect.Glow();
    // A stroke all inside the glyphs has no band here (ArtDepthLayers.h draws it).
    const int width = OutsideStrokeWidth(FEffect, FScale);
    const int width2 = SecondStrokeWidth(FEffect, FScale);
    return TSettings{width > 0, glow.Enabled(), width, glow.Enabled() ? ScaledLength(glow.Size(), FScale) : 0,
                     glow.Enabled() ? int(glow.Strength()) : 0, width2 > 0, width2};
}

bool TArtStrokeGlowLayers::SameAsKept(const TArtMask& text, const TSettings& settings) const
{
    // After a reset FKeptSettings is empty and equals no settings, so the layers are built again.
    return FKeptSettings == settings && FKeptText.Matches(text);
}

void TArtStrokeGlowLayers::Keep(const TArtMask& text, const TSettings& settings)
{
    FKeptText.Take(text);
    FKeptSettings = settings;
}

// The stroked shape only needs the stroke's room, the glow the whole margin:
// each layer is as small as it can be, since every pixel is worked on.
void TArtStrokeGlowLayers::Build(const TArtMask& text)
{
    const TSettings settings = CurrentSettings();
    // With widths 3 and 2 and a glow of 5, the margins are 3 for the stroke, 5 for the second band
    // and 10 for the glow. They are set before the early return, so they are right for reused
    // layers too.
    FMargin = settings.Width + settings.Width2 + settings.Size;
    FStrokeMargin = settings.Width;
    FStroke2Margin = settings.Width + settings.Width2;
    if (SameAsKept(text, settings))
        return;
    // Forget the kept layers first: a failure below must not leave them
    // standing for a mask they no longer match.
    FKeptSettings.reset();
    // Only the pointers are cleared; the stores stay, so their masks can be used again.
    FStroked = nullptr;
    FStroked2 = nullptr;
    FGlow = nullptr;
    if (settings.Stroke) {
        if (!FStrokedStore)
            FStrokedStore = std::make_unique<TArtMask>(FOwner);
        // StrokeMask works in place and cannot grow the mask, so the band's room has to be there
        // beforehand.
        FStrokedStore->AssignPadded(text, FStrokeMargin);
        StrokeMask(FStrokedStore->View(), settings.Width, &FStrokeScratch);
        FStroked = FStrokedStore.get();
    }
    // The second band grows the stroked shape (the glyphs without a stroke).
    if (settings.Stroke2) {
        if (!FStroked2Store)
            FStroked2Store = std::make_unique<TArtMask>(FOwner);
        // A stroked source already carries FStrokeMargin, so adding Width2 brings the total to
        // FStroke2Margin.
        FStroked2Store->AssignPadded(FStroked ? *FStroked : text, settings.Width2);
        StrokeMask(FStroked2Store->View(), settings.Width2, &FStrokeScratch);
        FStroked2 = FStroked2Store.get();
    }
    if (settings.Glow) {
        // FGlowStore is created last, so when it exists FGlowSource does too.
        if (!FGlowStore) {
            FGlowSource = std::make_unique<TArtMask>(FOwner);
            FGlowStore = std::make_unique<TArtMask>(FOwner);
        }
        // The padding comes to Size. Whichever source is chosen already carries FStroke2Margin,
        // because the width of an absent band is 0, so the glow ends up with FMargin.
        FGlowSource->AssignPadded(FStroked2 ? *FStroked2 : FStroked ? *FStroked : text, FMargin - FStroke2Margin);
        FGlowStore->ShapeLike(*FGlowSource);
        GlowMaskInto(FGlowSource->View(), FGlowStore->View(), settings.Size, settings.Strength);
        FGlow = FGlowStore.get();
    }
    // Comes last, so that the settings are recorded only once every layer is complete.
    Keep(text, settings);
}

// The outermost solid shape, glow excluded. It may be `text` itself, so the reference lasts no
// longer than that mask or the next Build.
const TArtMask& TArtStrokeGlowLayers::ShadowCaster(const TArtMask& text) const
{
    return FStroked2 ? *FStroked2 : FStroked ? *FStroked : text;
}

// How far the text lies inside the mask ShadowCaster returns; both must choose in the same order,
// or the shadow would be shifted.
int TArtStrokeGlowLayers::ShadowInset() const
{
    return FStroked2 ? FStroke2Margin : FStroked ? FStrokeMargin : 0;
}

// The outer band covers the inner one's full pixels too (a band only grows
// its shape), so it hides the most.
std::optional<THidingLayer> TArtStrokeGlowLayers::HidingStroke(TPoint textAt, std::uint8_t alpha) const
{
    // Only a layer blended at full strength can hide what lies beneath it.
    if (AlphaScale(alpha) != 256)
        return std::nullopt;
    if (FStroked2)
        return THidingLayer{FStroked2, textAt.X - FStroke2Margin, textAt.Y - FStroke2Margin};
    if (FStroked)
        return THidingLayer{FStroked, textAt.X - FStrokeMargin, textAt.Y - FStrokeMargin};
    return std::nullopt;
}

// Paints from the back forwards: the glow first, then the bands over it.
void TArtStrokeGlowLayers::Draw(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha,
                                const THidingLayer* hidingText, bool withStroke)
{
    DrawGlow(blend, canvas, textAt, alpha, hidingText, withStroke);
    DrawStrokes(blend, canvas, textAt, alpha, hidingText, withStroke);
}

void TArtStrokeGlowLayers::DrawGlow(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha,
                                    const THidingLayer* hidingText, bool withStroke)
{
    if (FGlow) {
        // The stroke, over the whole glyphs and their band, hides more than the text.
        const std::optional<THidingLayer> stroke = withStroke ? HidingStroke(textAt, alpha) : std::nullopt;
        // Moving back by FMargin puts the text inside the padded mask exactly at textAt. The other
        // layers do the same with their own margins.
        blend.BlendColor(textAt.X - FMargin, textAt.Y - FMargin, FEffect.Glow().Color(), alpha, *FGlow,
                         stroke ? &*stroke : hidingText);
        canvas.Brush().Style = bsClear;
    }
}

void TArtStrokeGlowLayers::DrawStrokes(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha,
                                       const THidingLayer* hidingText, bool withStroke)
{
    // What hides the second band is the first, which is painted over it. HidingStroke would not do
    // here, as it prefers the second band itself.
    const std::optional<THidingLayer> first =
        FStroked && withStroke && AlphaScale(alpha) == 256
            ? std::optional(THidingLayer{FStroked, textAt.X - FStrokeMargin, textAt.Y - FStrokeMargin})
            : std::nullopt;
    // `withStroke` governs the first band only; the second is painted whenever Build has made it.
    if (FStroked2) {
        blend.BlendColor(textAt.X - FStroke2Margin, textAt.Y - FStroke2Margin, FEffect.Depth().Stroke2.Color, alpha,
                         *FStroked2, first ? &*first : hidingText);
        canvas.Brush().Style = bsClear;
    }
    // Painted after the second band, which also covers this area, so that the first stroke's
    // colour shows next to the glyphs.
    if (FStroked && withStroke) {
        blend.BlendColor(textAt.X - FStrokeMargin, textAt.Y - FStrokeMargin, FEffect.Stroke().Color(), alpha,
                         *FStroked, hidingText);
        canvas.Brush().Style = bsClear;
    }
}

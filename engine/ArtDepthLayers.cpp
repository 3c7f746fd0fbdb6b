/*
 * Makes the masks of the effects drawn over a text's fill, blends them on, and works out how much
 * room those effects need around the glyphs. Build comes before DrawOver: it pads a copy of the
 * text's mask, finds the rows worth working on, measures edge distances once and has each enabled
 * effect fill a mask of the padded size. DrawOver then colours those masks and shifts them back by
 * the padding. The masks stay in the object between renderings, so an unchanged text with
 * unchanged settings goes straight to drawing.
 */
#include "engine/ArtDepthLayers.h"

#include "engine/ArtBlend.h"
#include "engine/ArtExtrude.h"
#include "engine/ArtInnerEffects.h"
#include "engine/ArtScaledFilters.h"

#include <algorithm>
#include <cstring>

TArtDepth ScaledDepth(const TArtDepth& depth, double scale)
{
    TArtDepth scaled = depth;
    if (scale == 1.0)
        return scaled;
    // Only lengths in pixels are scaled. Percentages and angles hold at any scale; Choke, a
    // percentage of Size, grows along with it.
    scaled.Bevel.Size = ScaledLength(depth.Bevel.Size, scale);
    scaled.Bevel.Soften = ScaledLength(depth.Bevel.Soften, scale);
    scaled.InnerShadow.Distance = ScaledLength(depth.InnerShadow.Distance, scale);
    scaled.InnerShadow.Size = ScaledLength(depth.InnerShadow.Size, scale);
    scaled.InnerGlow.Size = ScaledLength(depth.InnerGlow.Size, scale);
    scaled.Stroke2.Width = ScaledLength(depth.Stroke2.Width, scale);
    scaled.Extrusion.Length = ScaledLength(depth.Extrusion.Length, scale);
    scaled.Reflection.Gap = ScaledLength(depth.Reflection.Gap, scale);
    return scaled;
}

int DepthOutsideMargin(const TArtDepth& depth, double scale)
{
    // Takes unscaled settings and scales them here, unlike DepthLayerPad; settings already scaled
    // must come with a scale of 1, or their lengths grow twice.
    const TArtDepth scaled = ScaledDepth(depth, scale);
    return BevelOutsideReach(scaled.Bevel) + ExtrudeReach(scaled.Extrusion);
}

int DepthReach(const TArtDepth& depth, double scale)
{
    const TArtDepth scaled = ScaledDepth(depth, scale);
    int reach = 0;
    // A scaled size may rightly exceed BevelSizeMax, so the clamp allows eight times that, 2000
    // pixels, and only bounds extreme values.
    if (scaled.Bevel.Enabled)
        reach = std::max(reach, std::clamp(scaled.Bevel.Size, 0, 8 * BevelSizeMax) + 2 * BevelBoxRadius(scaled.Bevel) + 2);
    reach = std::max(reach, InnerShadowReach(scaled.InnerShadow));
    if (scaled.InnerGlow.Enabled)
        reach = std::max(reach, std::clamp(scaled.InnerGlow.Size, 0, 8 * InnerSizeMax) + 2);
    // The extrusion reads its length back from the (stroked) shape.
    return reach + ExtrudeReach(scaled.Extrusion);
}

TRowBand DepthRowBand(const std::vector<InkSpan>& ink, int pad)
{
    const auto inked = [](const InkSpan& span) { return !span.Empty(); };
    const auto first = std::find_if(ink.begin(), ink.end(), inked);
    if (first == ink.end())
        return {};
    const auto last = std::find_if(ink.rbegin(), ink.rend(), inked);
    const int height = int(ink.size());
    // `last` counts from the bottom, so height less it is one past the last inked row. With 20
    // rows, ink in rows 6 to 12 and a pad of 4, First is 2 and End is 20 - 7 + 4 = 17; both are
    // held within the mask.
    return {std::max(int(first - ink.begin()) - pad, 0), std::min(height - int(last - ink.rbegin()) + pad, height)};
}

int DepthLayerPad(const TArtDepth& scaled, int insideStrokeWidth)
{
    int pad = 0;
    if (scaled.Bevel.Enabled)
        pad = BevelOutsideReach(scaled.Bevel) + BevelBoxRadius(scaled.Bevel) + 2;
    // The largest need wins rather than the sum, as each layer has its own mask around the same
    // text.
    pad = std::max(pad, InnerShadowReach(scaled.InnerShadow));
    if (scaled.InnerGlow.Enabled || insideStrokeWidth > 0)
        pad = std::max(pad, 2);
    return pad;
}

bool DrawsOverText(const TArtDepth& depth, const TInsideStroke& stroke)
{
    return depth.Bevel.Enabled || depth.InnerShadow.Enabled || depth.InnerGlow.Enabled || stroke.Width > 0;
}

TArtDepthLayers::TArtDepthLayers(TArtFont* owner)
    : FOwner(owner)
{
}

namespace {
// What the layers' masks depend on besides the text's: the settings less
// their colours, which only the drawing reads.
TArtDepth MaskSettings(TArtDepth depth)
{
    // Opacities stay in the comparison, so changing one rebuilds the masks while changing a colour
    // does not.
    depth.Bevel.HighlightColor = depth.Bevel.ShadowColor = 0;
    depth.InnerShadow.Color = depth.InnerGlow.Color = 0;
    // Parts the layers do not draw.
    depth.Stroke2 = {};
    depth.Extrusion = {};
    depth.Reflection = {};
    depth.Gradient = {};
    return depth;
}
} // namespace

bool TArtDepthLayers::SameAsKept(const TArtMask& text, const TArtDepth& settings, int insideWidth) const
{
    // The mask is compared last, only once the settings and the stroke width agree.
    return FKeptSettings == settings && FKeptInsideWidth == insideWidth && FKeptText.Matches(text);
}

void TArtDepthLayers::Build(const TArtMask& text, const TArtDepth& scaled, const TInsideStroke& stroke)
{
    // Stored before the early return below, so that DrawOver uses new colours even when the masks
    // are kept. FPad needs no update then, as everything it is computed from is unchanged.
    FDepth = scaled;
    FInsideStroke = stroke;
    // The same mask with the same settings keeps its layers: an edit of a
    // colour, of the text's fill or of the shadow costs no distances.
    const TArtDepth settings = MaskSettings(scaled);
    if (SameAsKept(text, settings, stroke.Width))
        return;
    // Forgotten before the masks are overwritten and taken again only at the end, so a build that
    // stops half way does not pass for kept layers.
    FKeptText.Clear();
    if (!FShape) {
        FShape = std::make_unique<TArtMask>(FOwner);
        FHighlight = std::make_unique<TArtMask>(FOwner);
        FShadow = std::make_unique<TArtMask>(FOwner);
        FInnerShadow = std::make_unique<TArtMask>(FOwner);
        FInnerGlow = std::make_unique<TArtMask>(FOwner);
        FStrokeBand = std::make_unique<TArtMask>(FOwner);
    }
    FPad = DepthLayerPad(FDepth, FInsideStroke.Width);
    FShape->AssignPadded(text, FPad);
    const TRowBand rows = DepthRowBand(FShape->Ink(), FPad);
    const MaskView whole = FShape->View();
    const int top = rows.First, bottom = rows.End;
    const auto band = [&](const MaskView& view) {
        // Without ink the band is 0 rows high, and the layers below are cleared whole.
        return MaskView{view.Row(top), view.Width, std::max(bottom - top, 0), view.Stride};
    };
    // A layer's mask, all clear outside the band.
    const auto layer = [&](TArtMask& mask) {
        // The rows outside the band must be cleared because the mask may hold an earlier build's
        // pixels and DrawOver blends all of it, not just the band.
        mask.ShapeLike(*FShape);
        const MaskView view = mask.View();
        for (int r = 0; r < view.Height; ++r)
            if (r < top || r >= bottom)
                std::memset(view.Row(r), 0, std::size_t(std::max(view.Width, 0)));
        return band(view);
    };
    const MaskView shape = band(whole);
    // The shape's edge distances, once for the layers that read them.
    int reach = 0;
    if (FDepth.InnerGlow.Enabled)
        reach = InnerGlowReach(FDepth.InnerGlow);
    if (FDepth.Bevel.Enabled)
        reach = std::max(reach, BevelReach(FDepth.Bevel));
    // One pixel beyond the width keeps "no edge found" apart from the band: for a width of 3 the
    // reach is 4, so far pixels read 64 sixteenths, above the band's 48.
    if (FInsideStroke.Width > 0)
        reach = std::max(reach, FInsideStroke.Width + 1);
    TEdgeDistance* edge = nullptr;
    if (reach > 0) {
        // The extra element keeps the request above zero when the band is empty; EdgeDistances
        // then returns without writing.
        edge = FEdge.Reserve(std::size_t(std::max(shape.Width, 0)) * std::size_t(shape.Height) + 1);
        EdgeDistances(shape, reach, edge, &FDistanceScratch);
    }
    if (FInsideStroke.Width > 0)
        InsideStrokeMask(shape, edge, FInsideStroke.Width, layer(*FStrokeBand));
    if (FDepth.InnerGlow.Enabled)
        InnerGlowMask(shape, edge, FDepth.InnerGlow, layer(*FInnerGlow));
    if (FDepth.InnerShadow.Enabled)
        InnerShadowMask(shape, FDepth.InnerShadow, layer(*FInnerShadow), &FInnerScratch);
    if (FDepth.Bevel.Enabled) {
        const MaskView highlight = layer(*FHighlight);
        BevelMasks(shape, edge, FDepth.Bevel, FDepth.Light, highlight, layer(*FShadow));
    }
    FKeptText.Take(text);
    FKeptSettings = settings;
    FKeptInsideWidth = stroke.Width;
}

// From the fill up: the stroke's inside band, the inner glow, the inner
// shadow, the bevel's shadow and highlight.
void TArtDepthLayers::DrawOver(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha)
{
    // Also covers a call before any Build, when the default settings have every layer off and no
    // mask exists yet.
    if (!DrawsOverText(FDepth, FInsideStroke))
        return;
    canvas.Brush().Style = bsClear;
    // The masks start FPad pixels up and left of the text's: with a pad of 12, text at (100, 40)
    // has its layers drawn from (88, 28).
    const int x = textAt.X - FPad, y = textAt.Y - FPad;
    if (FInsideStroke.Width > 0)
        blend.BlendColor(x, y, FInsideStroke.Color, alpha, *FStrokeBand);
    if (FDepth.InnerGlow.Enabled)
        blend.BlendColor(x, y, FDepth.InnerGlow.Color, alpha, *FInnerGlow);
    if (FDepth.InnerShadow.Enabled)
        blend.BlendColor(x, y, FDepth.InnerShadow.Color, alpha, *FInnerShadow);
    // Where both bevel masks cover a pixel, the highlight ends up on top.
    if (FDepth.Bevel.Enabled) {
        blend.BlendColor(x, y, FDepth.Bevel.ShadowColor, alpha, *FShadow);
        blend.BlendColor(x, y, FDepth.Bevel.HighlightColor, alpha, *FHighlight);
    }
}

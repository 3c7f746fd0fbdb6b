#include "engine/ArtDepthLayers.h"

#include "engine/ArtBlend.h"
#include "engine/ArtScaledFilters.h"

#include <algorithm>

TArtDepth ScaledDepth(const TArtDepth& depth, double scale)
{
    TArtDepth scaled = depth;
    if (scale == 1.0)
        return scaled;
    scaled.Bevel.Size = ScaledLength(depth.Bevel.Size, scale);
    scaled.Bevel.Soften = ScaledLength(depth.Bevel.Soften, scale);
    return scaled;
}

int DepthOutsideMargin(const TArtDepth& depth, double scale)
{
    const TArtDepth scaled = ScaledDepth(depth, scale);
    return BevelOutsideReach(scaled.Bevel);
}

int DepthReach(const TArtDepth& depth, double scale)
{
    const TArtDepth scaled = ScaledDepth(depth, scale);
    int reach = 0;
    if (scaled.Bevel.Enabled)
        reach = std::max(reach, std::clamp(scaled.Bevel.Size, 0, 8 * BevelSizeMax) + 2 * BevelBoxRadius(scaled.Bevel) + 2);
    return reach;
}

bool DrawsOverText(const TArtDepth& depth) { return depth.Bevel.Enabled; }

TArtDepthLayers::TArtDepthLayers(TArtFont* owner)
    : FOwner(owner)
{
}

void TArtDepthLayers::Build(const TArtMask& text, const TArtDepth& scaled)
{
    FDepth = scaled;
    if (!FShape) {
        FShape = std::make_unique<TArtMask>(FOwner);
        FHighlight = std::make_unique<TArtMask>(FOwner);
        FShadow = std::make_unique<TArtMask>(FOwner);
    }
    // The room the bevel draws into, and a pixel more for its differences
    // and its blur: beyond it, it reads outside pixels, as they are.
    FPad = 0;
    if (FDepth.Bevel.Enabled) {
        FPad = BevelOutsideReach(FDepth.Bevel) + BevelBoxRadius(FDepth.Bevel) + 2;
        FShape->AssignPadded(text, FPad);
        FHighlight->ShapeLike(*FShape);
        FShadow->ShapeLike(*FShape);
        BevelMasks(FShape->View(), FDepth.Bevel, FDepth.Light, FHighlight->View(), FShadow->View(), &FBevelScratch);
    }
}

void TArtDepthLayers::DrawOver(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha)
{
    if (FDepth.Bevel.Enabled) {
        canvas.Brush().Style = bsClear;
        const int x = textAt.X - FPad, y = textAt.Y - FPad;
        blend.BlendColor(x, y, FDepth.Bevel.ShadowColor, alpha, *FShadow);
        blend.BlendColor(x, y, FDepth.Bevel.HighlightColor, alpha, *FHighlight);
    }
}

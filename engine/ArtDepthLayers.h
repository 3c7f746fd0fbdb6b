// The depth layers of one rendering: what inner glow, inner shadow
// (ArtInnerEffects.h) and bevel and emboss (ArtBevel.h) draw over the text fill, made from the text's mask after outline, spray and the
// mirrors, in a mask larger than it by the room they draw into
// (DepthOutsideMargin) and the room their kernels read (a few pixels more,
// drawn as nothing). With every depth effect off nothing here runs.
#pragma once

#include "engine/ArtBevel.h"
#include "engine/ArtDepthParams.h"
#include "engine/ArtInk.h"
#include "engine/ArtInnerEffects.h"
#include "engine/ArtMask.h"
#include "engine/ArtMaskSnapshot.h"

#include <memory>
#include <vector>

class TArtBlend;
class TArtFont;

// The depth settings at a drawing's scale: lengths grow by it.
TArtDepth ScaledDepth(const TArtDepth& depth, double scale);
// How far the depth layers draw beyond the glyphs on every side, in pixels,
// at the drawing's scale; 0 with them off.
int DepthOutsideMargin(const TArtDepth& depth, double scale = 1.0);
// How far the depth layers read from a pixel: what a window of the text must
// hold beyond what is seen for their visible pixels to be those of the whole.
int DepthReach(const TArtDepth& depth, double scale = 1.0);
// The part of the stroke inside the glyphs (ArtDepthParams.h), drawn over
// the fill under the other layers; width 0 for none.
struct TInsideStroke {
    int Width = 0;
    TColor Color = clBlack;
};

// The rows [First, End) of a padded shape that its layers are worked on:
// from `pad` rows above its first row of ink to `pad` below its last (none
// without ink). Beyond them every kernel reads and writes what it reads at
// their edge, empty rows, so the band gives the same layers as the whole.
struct TRowBand {
    int First = 0, End = 0;
};
TRowBand DepthRowBand(const std::vector<InkSpan>& ink, int pad);
// The room the layers need around the text: what the bevel draws into and
// a pixel more for its differences and its blur, the room the inner
// shadow's moved outside comes from; beyond it every kernel reads outside
// pixels, as they are.
int DepthLayerPad(const TArtDepth& scaled, int insideStrokeWidth);

// Whether any layer drawn over the text is on.
bool DrawsOverText(const TArtDepth& depth, const TInsideStroke& stroke = {});

class TArtDepthLayers {
public:
    explicit TArtDepthLayers(TArtFont* owner);

    // Builds the layers over the text from `text`, the rendered and
    // filtered mask, with the depth settings at the drawing's scale. The
    // last layers are kept: the same mask with the same settings (colours
    // aside) reuses them.
    void Build(const TArtMask& text, const TArtDepth& scaled, const TInsideStroke& stroke = {});
    // Blends them over what is drawn, with the text mask's top-left at
    // textAt and the text's alpha; the brush is left clear.
    void DrawOver(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha);

private:
    bool SameAsKept(const TArtMask& text, const TArtDepth& settings, int insideWidth) const;

    TArtFont* FOwner;
    TArtDepth FDepth;
    // What the kept layers were made from.
    TArtMaskSnapshot FKeptText;
    TArtDepth FKeptSettings;
    int FKeptInsideWidth = 0;
    TInsideStroke FInsideStroke;
    int FPad = 0;
    std::unique_ptr<TArtMask> FShape, FHighlight, FShadow, FInnerShadow, FInnerGlow, FStrokeBand;
    InnerScratch FInnerScratch;
    DistanceScratch FDistanceScratch;
    TScratch<TEdgeDistance> FEdge;
};

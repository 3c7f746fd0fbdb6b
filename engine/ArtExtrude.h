// Extrusion: the shape repeated behind itself along a direction, as the
// sides of a block of letters, each pixel coloured by how deep it lies.
//
// Rule, over the view's Width x Height pixels (coverage c, pixels beyond the
// view 0), for k = 1..L with L = Length and the steps
//   o(k) = ExtrudeStep(Angle, k) = (round(k cos a), -round(k sin a)), half to
//          even (rows count down):
//   out(p) = max over k of c(p - o(k));
//   depth(p) = the least k that gives that maximum (0 where out is 0): the
//          front-most copy;
//   colour(p) = ExtrudeColour(Front, Back, depth, L): each channel
//          front + (back - front) depth / L, truncating toward zero;
//   with shading, the colour is scaled by ExtrudeShade of the side's normal,
//          the direction across the shape's edge at p - o(depth) (the Sobel
//          differences of c there) against the light's direction on the
//          page: n.l in -1..1 in single precision, kept as s = trunc(127 n.l);
//          each channel times 256 + 96 s / 127 (truncating), over 256,
//          held to 255.
//
// Cost: steps of consecutive k that land on the same offset count once. In
// the level, upright and diagonal directions the copies lie along a line of
// the grid, and each pixel's window along it takes a few maxima whatever L
// (van Herk and Gil-Werman); in any other, a pass over the rows' ink a copy.
#pragma once

#include "engine/ArtDepthParams.h"
#include "engine/ArtMask.h"
#include "engine/ArtScratch.h"
#include "platform/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

class TArtBlend;
class TArtFont;

TPoint ExtrudeStep(int angle, int k);
// How far the extrusion reaches on the side it goes to, in pixels.
int ExtrudeReach(const TArtExtrusion& extrusion);
// B, G, R of the colour at `depth` of `length`.
void ExtrudeColour(TColor front, TColor back, int depth, int length, std::uint8_t* bgr);

// One of the extrusion's distinct copies: its offset and the least k that
// steps to it.
struct TExtrudeCopy {
    TPoint Offset;
    std::uint16_t K = 0;
};

// out and depth (Width x Height values, row order) from the shape by the rule.
void ExtrudeMask(const MaskView& shape, const TArtExtrusion& extrusion, const MaskView& out, std::uint16_t* depth);

// The extrusion layer of one rendering: made from the outermost shape (the
// text, or its stroked shape) padded by the reach, drawn under the strokes
// and over the glow; with it, the shape and its extrusion cast the shadow.
class TArtExtrusionLayer {
public:
    explicit TArtExtrusionLayer(TArtFont* owner);
    // `shape` has its top-left `inset` pixels up and left of the text mask's.
    void Build(const TArtMask& shape, int inset, const TArtExtrusion& scaled, const TArtLight& light);
    const TArtMask& ShadowCaster() const { return *FCaster; }
    int ShadowInset() const { return FInset + FPad; }
    void Draw(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha);

private:
    TArtFont* FOwner;
    TArtExtrusion FExtrusion;
    TArtLight FLight;
    int FInset = 0, FPad = 0;
    std::unique_ptr<TArtMask> FShape, FOut, FCaster;
    std::vector<TExtrudeCopy> FCopies;
    // The front-most copy of every pixel, as its place in FCopies from 1
    // (0 for none): the colours and the shading read the copy from it.
    std::vector<std::uint16_t> FDepth;
    std::vector<std::uint8_t> FRamp; // the colour of every place, 4 bytes each (B, G, R, spare)
    std::vector<std::int8_t> FShade;  // with shading, n.l of every pixel in -127..127
};

// TArtFont: the base of the text engine. Binds one destination canvas (not
// owned, may be null, re-pointed by the owner before each use) to one coverage
// mask and one compositor, both owned, and measures text in the canvas font.
#pragma once

#include "engine/ArtBlend.h"
#include "engine/ArtMask.h"

#include <memory>

class TArtFont {
public:
    explicit TArtFont(TCanvas* canvas);
    virtual ~TArtFont();
    TArtFont(const TArtFont&) = delete;
    TArtFont& operator=(const TArtFont&) = delete;

    // The text's box in the canvas's current font: the mask's measurement.
    virtual TSize TextExtent(const TString& text);
    virtual int TextHeight(const TString& text);
    virtual int TextWidth(const TString& text);

    TCanvas* Canvas() const { return FCanvas; }
    void SetCanvas(TCanvas* canvas) { FCanvas = canvas; }
    TArtMask& Mask() { return *FMask; }
    TArtBlend& Blend() { return *FBlend; }

protected:
    // The measurement of this class, without what a derived engine adds.
    TSize BaseTextExtent(const TString& text) { return FMask->TextExtent(text); }

    TCanvas* FCanvas;
    std::unique_ptr<TArtMask> FMask;
    std::unique_ptr<TArtBlend> FBlend;
};

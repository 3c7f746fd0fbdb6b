/*
 * Measures text through the mask; height and width call the virtual TextExtent, so overriding that
 * alone changes both.
 */
#include "engine/ArtFontBase.h"

TArtFont::TArtFont(TCanvas* canvas)
    : FCanvas(canvas)
    , FMask(std::make_unique<TArtMask>(this))
    , FBlend(std::make_unique<TArtBlend>(this))
{
}

TArtFont::~TArtFont()
{
    // Left to implicit member destruction, FBlend would go before FMask.
    FMask.reset();
    FBlend.reset();
}

TSize TArtFont::TextExtent(const TString& text) { return BaseTextExtent(text); }

int TArtFont::TextHeight(const TString& text) { return TextExtent(text).cy; }

int TArtFont::TextWidth(const TString& text) { return TextExtent(text).cx; }

// TArtFontEx: the effect renderer. Draws one line of text on its canvas with
// every effect of its TArtEffect: rotation, outline, spray, mirrors, a shadow
// with its own blur and alpha, text blur and alpha, and one of four fills
// (texture, gradient, noise, the canvas font's colour), optionally roughened
// with noise.
//
// TextOut(X, Y, Text) puts the top-left of text and shadow together at (X, Y);
// the box it fills is what TextExtent reports. The canvas font and brush style
// are left as found (the brush style only when drawing completes). Random
// draws come in a fixed order: the spray's, then the noise fill's.
#pragma once

#include "artfont/ArtFontBase.h"
#include "artfont/ArtParams.h"

#include <memory>

class TArtFontEx : public TArtFont {
public:
    explicit TArtFontEx(TCanvas* canvas);
    ~TArtFontEx() override;

    // The measured text box (of the rotated text when Angle is not 0), grown
    // by the shadow's offsets when the shadow is on.
    TSize TextExtent(const TString& text) override;
    void TextOut(int x, int y, const TString& text);

    TArtEffect& Effect() { return *FEffect; }
    const TArtEffect& Effect() const { return *FEffect; }

    // Where the shadow's and the text's top-left lie from the drawing position.
    TPoint ShadowOrigin() const;
    TPoint TextOrigin() const;

    // Pattern builders: fill the blend's pattern to the mask's size.
    void MakeGradient();
    void MakeNoise();
    void MakeTexture();
    void AddNoise(std::uint8_t amount);

    // The texture's tiling (the same routine the label uses).
    static void TileDraw(TCanvas& canvas, const TRect& rect, const TGraphic* graphic);

private:
    std::unique_ptr<TArtEffect> FEffect;
};

// A gradient ramp of `length` BGR pixels from colour a toward colour b (never
// reaching it): entry i = a + i * (b - a) / steps, truncating toward zero, the
// first half mirrored onto the second for the centre styles.
void BuildGradientRamp(std::uint8_t* ramp, int length, TColor a, TColor b, bool mirrored);

// The stroke's and the glow's parameters: two switches of the effect model,
// built like the shadow (Changed reaches the handler only while Enabled;
// switching on or off always notifies). Values are stored at the field's
// width without clamping, like every parameter; the ranges bind the callers.
#pragma once

#include "engine/ArtParams.h"

// Extra space after every character, in image pixels.
using TLetterSpacing = std::int8_t;
constexpr int LetterSpacingMin = -20;
constexpr int LetterSpacingMax = 100;

class TArtStroke : public TArtEnabledClass {
public:
    explicit TArtStroke(TNotifyEvent onChange = {});
    std::string ClassName() const override { return "TArtStroke"; }
    // Copies Enabled, Color and Width.
    void Assign(const TPersistent* source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Band width in pixels, StrokeWidthMin..StrokeWidthMax.
    std::uint8_t Width() const { return FWidth; }
    void SetWidth(int value);

private:
    TColor FColor = 0x0000FF; // red
    std::uint8_t FWidth = 3;
};

class TArtGlow : public TArtEnabledClass {
public:
    explicit TArtGlow(TNotifyEvent onChange = {});
    std::string ClassName() const override { return "TArtGlow"; }
    // Copies Enabled, Color, Size and Strength.
    void Assign(const TPersistent* source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Reach of the halo in pixels, GlowSizeMin..GlowSizeMax.
    std::uint8_t Size() const { return FSize; }
    void SetSize(int value);
    // Percent at the edge, GlowStrengthMin..GlowStrengthMax.
    std::uint8_t Strength() const { return FStrength; }
    void SetStrength(int value);

private:
    TColor FColor = 0x00D7FF; // gold
    std::uint8_t FSize = 10;
    std::uint8_t FStrength = 75;
};

/*
 * Setters for stroke, glow and letter spacing that narrow an int to the stored field width and
 * pass it to SetField, plus the effect's access to the stroke and glow objects it holds. A caller
 * reaches those objects through TArtEffect and changes them in place.
 */
#include "engine/ArtStrokeGlowParams.h"

TArtStroke::TArtStroke(TNotifyEvent onChange) : TArtEnabledClass(std::move(onChange)) {}

// The base copies its part first. A source of another class, or null, fails the cast and leaves
// colour and width as they were.
void TArtStroke::Assign(const TPersistent* source)
{
    TArtEnabledClass::Assign(source);
    if (const auto* other = dynamic_cast<const TArtStroke*>(source)) {
        FColor = other->FColor;
        FWidth = other->FWidth;
    }
}

void TArtStroke::SetColor(TColor value) { SetField(FColor, value); }
// The cast wraps instead of clamping: 300 is stored as 44, so callers keep to the range.
void TArtStroke::SetWidth(int value) { SetField(FWidth, static_cast<std::uint8_t>(value)); }

TArtGlow::TArtGlow(TNotifyEvent onChange) : TArtEnabledClass(std::move(onChange)) {}

void TArtGlow::Assign(const TPersistent* source)
{
    TArtEnabledClass::Assign(source);
    if (const auto* other = dynamic_cast<const TArtGlow*>(source)) {
        FColor = other->FColor;
        FSize = other->FSize;
        FStrength = other->FStrength;
    }
}

void TArtGlow::SetColor(TColor value) { SetField(FColor, value); }
void TArtGlow::SetSize(int value) { SetField(FSize, static_cast<std::uint8_t>(value)); }
void TArtGlow::SetStrength(int value) { SetField(FStrength, static_cast<std::uint8_t>(value)); }

// --- TArtEffect's part ------------------------------------------------------

TArtStroke& TArtEffect::Stroke() { return *FStroke; }
const TArtStroke& TArtEffect::Stroke() const { return *FStroke; }
TArtGlow& TArtEffect::Glow() { return *FGlow; }
const TArtGlow& TArtEffect::Glow() const { return *FGlow; }
// Signed, because negative spacing draws characters closer together.
void TArtEffect::SetLetterSpacing(int value) { SetField(FLetterSpacing, static_cast<std::int8_t>(value)); }

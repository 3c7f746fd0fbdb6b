// From a design (Design.h) to what the engine draws it with: the font, the
// engine's effect and the label's look, each set as the window's transfer
// sets them (the same setters, so each value is cut to its field's width the
// same way). Render uses these; the window's transfer can set its label with
// them too.
//
// The design's lists hold the window's item indices, which are not the
// engine's enumerations: the gradient list follows the enumeration but gives
// its last style for no selection, and the texture list puts Normal first.
#pragma once

#include "engine/ArtLabelRender.h"
#include "engine/ArtParams.h"
#include "engine/Design.h"
#include "platform/Font.h"

#include <QString>

// The gradient list's item: its style, or Center to Top&Bottom for no
// selection (or anything past Center to Left&Right).
TGradualStyle GradualStyleOfItem(int item);
// The texture list's item (Normal, Tile, Stretched, Center): its mode, or
// Normal for no selection.
TTextureMode TextureModeOfItem(int item);

// The OpenType features and axes a design asks for.
TFontFeatures DesignFeatures(const TDesign& design);

// Size, family, colour, style and OpenType features. `family` is the installed family the
// design's face is drawn with (FontFamily.h), empty for none, as the window's
// font list gives it.
void ApplyDesignFont(const TDesign& design, const QString& family, TFont& font);

// The family a design's text is drawn with: its font file's, else the
// installed family its face is drawn with (ResolvedFontFamily). A font file
// that cannot be read draws as if it were not named; whoever loads the
// design reports it (ReadDesignPictures).
QString DesignFontFamily(const TDesign& design);

// Shadow, gradient, texture (its picture included), blur, alpha, angle,
// noise, spray, outline, mirrors, letter spacing, stroke, glow and whether
// emoji keep their colours.
void ApplyDesignEffect(const TDesign& design, TArtEffect& effect);
// The depth effects' settings of a design (ApplyDesignEffect gives them to the effect).
TArtDepth DesignDepth(const TDesign& design);

// The window's label: it fills the preview (alClient, no auto size, no
// border) and centres the text both ways; its colour is the background's, or
// the window colour while Transparent parks it; the background picture is
// the design's (not owned: valid while the design holds it).
TArtLabelLook DesignLook(const TDesign& design);

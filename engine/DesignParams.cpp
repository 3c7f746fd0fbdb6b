/*
 * Translates a design's plain values into the engine's own objects: a font, the effect's
 * parameters, the depth record and the label's look. List items are turned into enums, with a
 * fallback where an item has no match, and the features and depth are built as fresh values and
 * handed over whole. The functions read the design and never change it. The family is worked out
 * apart from the font, and ApplyDesignFont takes it as an argument.
 */
#include "engine/DesignParams.h"

#include "engine/ArtGradientStops.h"
#include "engine/ArtStrokeGlowParams.h"
#include "platform/FontFamily.h"
#include "platform/FontFiles.h"
#include "engine/DesignTextShape.h"
#include "platform/Graphics.h"
#include "platform/QtBridge.h"

#include <algorithm>
#include <cstdint>

// The item number is the enum's own value; one outside the range, such as -1 for no selection,
// becomes gsCenterToTB.
TGradualStyle GradualStyleOfItem(int item)
{
    return item >= gsLeftToRight && item <= gsCenterToLR ? static_cast<TGradualStyle>(item) : gsCenterToTB;
}

TTextureMode TextureModeOfItem(int item)
{
    constexpr TTextureMode ModeOfItem[] = {tmNormal, tmTiled, tmStretched, tmCenter};
    // Items 1 to 3 index the table, so 2 gives tmStretched; 0, -1 and anything past the end give
    // tmNormal.
    return item >= 1 && item <= 3 ? ModeOfItem[item] : tmNormal;
}

// The name comes from `family`, not from design.Font, so the caller decides which face is used,
// for instance by DesignFontFamily.
void ApplyDesignFont(const TDesign& design, const QString& family, TFont& font)
{
    font.SetSize(design.Size);
    font.SetName(FromQString(family));
    font.SetColor(design.TextColor);
    // The flags are combined into one value that replaces the whole style, so a style switched off
    // in the design is cleared from the font as well.
    font.SetStyle((design.Bold ? fsBold : 0) | (design.Italic ? fsItalic : 0) | (design.Underline ? fsUnderline : 0) |
                  (design.StrikeOut ? fsStrikeOut : 0));
    font.SetFeatures(DesignFeatures(design));
}

TFontFeatures DesignFeatures(const TDesign& design)
{
    TFontFeatures features;
    features.Ligatures = design.Ligatures;
    features.SmallCaps = design.SmallCaps;
    // Clamped before narrowing: -1 becomes 0 and 7 becomes 2, where a bare cast would turn -1 into
    // 255.
    features.Figures = std::uint8_t(std::clamp(design.Figures, 0, 2)); // no selection: the font's own
    // Commas and spaces both separate, and empty parts are dropped. "1, 3" sets bits 0 and 2, a
    // mask of 5; a repeated number sets the same bit again.
    for (const QString& word : QString(design.StylisticSets).replace(u',', u' ').split(u' ', Qt::SkipEmptyParts)) {
        bool number = false;
        const int set = word.toInt(&number);
        // Words that are not numbers and sets out of range are skipped. The lower bound also keeps
        // the shift below from going negative at set 0.
        if (number && set >= 1 && set <= kStylisticSetCount)
            features.StylisticSets |= 1u << (set - 1);
    }
    // A negative axis value is raised to 0, which stands for the face's own.
    features.Weight = std::max(design.WeightAxis, 0);
    features.Width = std::max(design.WidthAxis, 0);
    return features;
}

QString DesignFontFamily(const TDesign& design)
{
    // The font file wins only if it yields a family name; otherwise the design's Font is resolved
    // as if no file were set.
    if (!design.FontFile.isEmpty())
        if (const TFontFileFamily file = FontFileFamily(design.FontFile); !file.Family.isEmpty())
            return file.Family;
    return ResolvedFontFamily(design.Font);
}

// Every group's values are set even when its switch is off, so nothing from a previously applied
// design stays behind in these parameters.
void ApplyDesignEffect(const TDesign& design, TArtEffect& effect)
{
    TArtShadow& shadow = effect.Shadow();
    shadow.SetEnabled(design.Shadow);
    shadow.SetBlur(design.ShadowBlur);
    shadow.SetColor(design.ShadowColor);
    shadow.SetAlpha(design.ShadowAlpha);
    shadow.SetOffsetX(design.OffsetX);
    shadow.SetOffsetY(design.OffsetY);

    TArtGradual& gradual = effect.Gradual();
    gradual.SetEnabled(design.Gradual);
    gradual.SetStartColor(design.StartColor);
    gradual.SetEndColor(design.EndColor);
    gradual.SetStyle(GradualStyleOfItem(design.GradualLayout));

    TArtTexture& texture = effect.Texture();
    texture.SetEnabled(design.Texture);
    texture.SetMode(TextureModeOfItem(design.TextureStyle));
    // Passes a plain pointer, null for no picture; the design's shared pointer goes on owning the
    // picture.
    texture.SetPicture(design.TexturePicture.get());

    effect.SetBlur(design.Blur);
    effect.SetAlpha(design.Alpha);
    effect.SetAngle(design.Angle);
    effect.SetNoise(design.Noise);
    effect.SetSpray(design.Spray);
    effect.SetOutline(design.Outline);
    effect.SetHorzMirror(design.HorzMirror);
    effect.SetVertMirror(design.VertMirror);

    effect.SetLetterSpacing(design.LetterSpacing);
    // The sense is reversed here: colour glyphs keep their colours exactly when the emoji do not
    // take the fill.
    effect.SetColorGlyphs(!design.EmojiTakeFill);
    TArtStroke& stroke = effect.Stroke();
    stroke.SetEnabled(design.Stroke);
    stroke.SetColor(design.StrokeColor);
    stroke.SetWidth(design.StrokeWidth);
    TArtGlow& glow = effect.Glow();
    glow.SetEnabled(design.Glow);
    glow.SetColor(design.GlowColor);
    glow.SetSize(design.GlowSize);
    glow.SetStrength(design.GlowStrength);
    // Text shape and depth are each computed from the design as a complete value and set in one
    // call, unlike the groups above, which are set field by field.
    effect.SetTextShape(DesignTextShape(design));
    effect.SetDepth(DesignDepth(design));
}

TArtDepth DesignDepth(const TDesign& design)
{
    TArtDepth depth;
    depth.Light.Angle = design.LightAngle;
    depth.Light.Altitude = design.LightAltitude;
    TArtBevel& bevel = depth.Bevel;
    bevel.Enabled = design.Bevel;
    // Items beyond the lists' are held to their first by the kernels.
    bevel.Style = static_cast<TBevelStyle>(static_cast<std::uint8_t>(design.BevelStyle));
    bevel.Technique = static_cast<TBevelTechnique>(static_cast<std::uint8_t>(design.BevelTechnique));
    bevel.Depth = design.BevelDepth;
    bevel.Size = design.BevelSize;
    bevel.Soften = design.BevelSoften;
    // Only item 1 means down; any other value is treated as up.
    bevel.Down = design.BevelDirection == 1;
    // Colours go through ColorToRGB because a TColor may name a system colour, such as clBtnFace,
    // instead of holding RGB values.
    bevel.HighlightColor = ColorToRGB(design.BevelHighlightColor);
    bevel.HighlightOpacity = design.BevelHighlightOpacity;
    bevel.ShadowColor = ColorToRGB(design.BevelShadowColor);
    bevel.ShadowOpacity = design.BevelShadowOpacity;
    TArtInnerShadow& innerShadow = depth.InnerShadow;
    innerShadow.Enabled = design.InnerShadow;
    innerShadow.Color = ColorToRGB(design.InnerShadowColor);
    innerShadow.Opacity = design.InnerShadowOpacity;
    innerShadow.Angle = design.InnerShadowAngle;
    innerShadow.Distance = design.InnerShadowDistance;
    innerShadow.Choke = design.InnerShadowChoke;
    innerShadow.Size = design.InnerShadowSize;
    TArtInnerGlow& innerGlow = depth.InnerGlow;
    innerGlow.Enabled = design.InnerGlow;
    innerGlow.Color = ColorToRGB(design.InnerGlowColor);
    innerGlow.Opacity = design.InnerGlowOpacity;
    innerGlow.Size = design.InnerGlowSize;
    innerGlow.Choke = design.InnerGlowChoke;
    innerGlow.FromCentre = design.InnerGlowSource == 1;
    // Items other than 1 and 2 fall back to the outside position.
    depth.StrokePosition = design.StrokePosition == 1   ? TStrokePosition::Centre
                           : design.StrokePosition == 2 ? TStrokePosition::Inside
                                                        : TStrokePosition::Outside;
    depth.Stroke2.Enabled = design.Stroke2;
    depth.Stroke2.Color = ColorToRGB(design.Stroke2Color);
    depth.Stroke2.Width = design.Stroke2Width;
    TArtExtrusion& extrusion = depth.Extrusion;
    extrusion.Enabled = design.Extrude;
    extrusion.Length = design.ExtrudeLength;
    extrusion.Angle = design.ExtrudeAngle;
    extrusion.Front = ColorToRGB(design.ExtrudeFrontColor);
    extrusion.Back = ColorToRGB(design.ExtrudeBackColor);
    extrusion.Shaded = design.ExtrudeShading == 1;
    // Filled by position, so the order here has to follow the order of TArtReflection's members.
    depth.Reflection = TArtReflection{design.Reflection, design.ReflectionGap, design.ReflectionHeight,
                                      design.ReflectionOpacity};
    // Stops that do not parse leave the layout's two colours (the command
    // line refuses them; a project file holding them loads as it can).
    if (!design.GradientStops.isEmpty())
        if (const std::optional<TArtGradientStops> stops = ParseGradientStops(design.GradientStops))
            depth.Gradient = *stops;
    // These come after the stops because assigning parsed stops replaces the whole Gradient,
    // geometry included; set earlier, angle, centre and radius would be overwritten. They are set
    // even when there are no stops.
    depth.Gradient.Angle = design.GradientAngle;
    depth.Gradient.Radial = design.GradientRadial;
    depth.Gradient.CentreX = design.GradientCentreX;
    depth.Gradient.CentreY = design.GradientCentreY;
    depth.Gradient.Radius = design.GradientRadius;
    return depth;
}

TArtLabelLook DesignLook(const TDesign& design)
{
    TArtLabelLook look;
    look.Align = alClient;
    look.AutoSize = false;
    look.Border = 0;
    look.Alignment = taCenter;
    look.Layout = tlCenter;
    // A transparent design shows the window colour here, while its own BackgroundColor stays
    // untouched in the design.
    look.Color = design.Transparent ? clBtnFace : design.BackgroundColor;
    look.Transparent = design.Transparent;
    // Only a picture already held by the design counts; a BackgroundPath without one gives null,
    // and nothing is loaded here.
    look.Background = design.BackgroundPicture ? design.BackgroundPicture->Graphic() : nullptr;
    // Kept at the label's field width, as its setter keeps it.
    look.BackgroundMode = static_cast<TBackGroundMode>(static_cast<std::uint8_t>(design.BackgroundMode));
    return look;
}

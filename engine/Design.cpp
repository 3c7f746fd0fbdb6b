/*
 * Equality of two designs, decided by value for plain fields and by pixels for the two pictures.
 * The fields are gathered into three tuples of references, compared one after the other, and the
 * pictures come last. A field added to TDesign counts in the comparison only once it is named in
 * one of these lists.
 */
#include "engine/Design.h"

#include "platform/Graphics.h"

#include <QImage>

#include <tuple>

// A picture read twice from the same file equals itself. Shared pixels
// compare at once (QImage compares its data pointer first).
bool SamePixels(const TDesignPicture& a, const TDesignPicture& b)
{
    // Compares the shared pointers, so one picture held by both designs, or null in both, is
    // settled without touching pixels.
    if (a == b)
        return true;
    // Null and an empty picture count as the same. This test also has to come before Graphic() is
    // called through the pointers below.
    const bool aEmpty = !a || a->Empty();
    const bool bEmpty = !b || b->Empty();
    // With at least one side empty, they match only if both are: null against a loaded picture
    // gives false.
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    // The icon flag counts too, so an icon and a plain picture with equal rasters still differ.
    return a->Graphic()->IsIcon() == b->Graphic()->IsIcon() && a->Graphic()->Raster() == b->Graphic()->Raster();
}

namespace {
// The depth effects' fields.
auto DepthFields(const TDesign& d)
{
    // std::tie holds references into d and copies nothing, so the tuple must not outlive the
    // design.
    return std::tie(d.Bevel, d.BevelStyle, d.BevelTechnique, d.BevelDepth, d.BevelSize, d.BevelSoften,
                    d.BevelDirection, d.LightAngle, d.LightAltitude, d.BevelHighlightColor, d.BevelHighlightOpacity,
                    d.BevelShadowColor, d.BevelShadowOpacity, d.InnerShadow, d.InnerShadowColor,
                    d.InnerShadowOpacity, d.InnerShadowAngle, d.InnerShadowDistance, d.InnerShadowChoke,
                    d.InnerShadowSize, d.InnerGlow, d.InnerGlowColor, d.InnerGlowOpacity, d.InnerGlowSize,
                    d.InnerGlowChoke, d.InnerGlowSource, d.StrokePosition, d.Stroke2, d.Stroke2Color,
                    d.Stroke2Width, d.Extrude, d.ExtrudeLength, d.ExtrudeAngle, d.ExtrudeFrontColor,
                    d.ExtrudeBackColor, d.ExtrudeShading, d.Reflection, d.ReflectionGap, d.ReflectionHeight,
                    d.ReflectionOpacity, d.GradientStops, d.GradientAngle, d.GradientRadial, d.GradientCentreX,
                    d.GradientCentreY, d.GradientRadius);
}

// Every field but the pictures and the depth effects', in declaration order.
auto PlainFields(const TDesign& d)
{
    return std::tie(d.Text, d.Font, d.Size, d.Bold, d.Italic, d.Outline, d.StrikeOut, d.Underline, d.HorzMirror,
                    d.VertMirror, d.Texture, d.TexturePath, d.TextureStyle, d.TextColor, d.BackgroundColor,
                    d.Transparent, d.Gradual, d.StartColor, d.EndColor, d.GradualLayout, d.Shadow, d.ShadowColor,
                    d.ShadowBlur, d.ShadowAlpha, d.OffsetX, d.OffsetY, d.Blur, d.Alpha, d.Angle, d.Noise, d.Spray,
                    d.LetterSpacing, d.Stroke, d.StrokeColor, d.StrokeWidth, d.Glow, d.GlowColor, d.GlowSize,
                    d.GlowStrength, d.SizeMode, d.ImageWidth, d.ImageHeight, d.ImageMargin, d.ImageScale,
                    d.BackgroundPath, d.BackgroundMode, d.Dpi, d.FontFile, d.EmojiTakeFill, d.Ligatures,
                    d.SmallCaps, d.Figures, d.StylisticSets, d.WeightAxis, d.WidthAxis);
}

// Lines, path, warp and fitting.
auto TextLayoutFields(const TDesign& d)
{
    return std::tie(d.TextAlign, d.LineSpacing, d.ShrinkToFit, d.Wrap, d.PathShape, d.PathRadius, d.PathSide,
                    d.PathStartAngle, d.WaveAmplitude, d.WaveLength, d.Warp, d.WarpAmount);
}
} // namespace

bool operator==(const TDesign& a, const TDesign& b)
{
    // The && chain stops at the first difference, which leaves the possible pixel comparison for
    // designs whose other fields all agree. The paths are among the plain fields, so equal pixels
    // under different paths still make two designs unequal.
    return PlainFields(a) == PlainFields(b) && DepthFields(a) == DepthFields(b) &&
           TextLayoutFields(a) == TextLayoutFields(b) && SamePixels(a.TexturePicture, b.TexturePicture) &&
           SamePixels(a.BackgroundPicture, b.BackgroundPicture);
}

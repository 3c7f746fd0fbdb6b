#include "engine/ArtFontEx.h"

#include "engine/ArtColorLayer.h"
#include "engine/ArtDepthLayers.h"
#include "engine/ArtExtrude.h"
#include "engine/ArtReflection.h"
#include "engine/ArtFillRows.h"
#include "engine/ArtGradientStops.h"
#include "engine/ArtInk.h"
#include "engine/ArtNoise.h"
#include "engine/ArtParallel.h"
#include "engine/ArtPlacement.h"
#include "engine/ArtScaledFilters.h"
#include "engine/ArtStrokeGlow.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// While alive, the canvas font carries the escapement Angle * 10; on the way
// out, however it is left, the canvas font gets its own record back.
class RotatedFontScope {
public:
    RotatedFontScope(TCanvas& canvas, TAngle angle)
        : FCanvas(canvas)
    {
        if (angle == 0)
            return;
        FKept = std::make_unique<TFont>();
        FKept->Assign(&canvas.Font());
        TLogFont log = canvas.Font().LogFont();
        log.Escapement = int(angle) * 10;
        canvas.Font().SetLogFont(log);
    }
    ~RotatedFontScope()
    {
        if (FKept)
            FCanvas.Font().Assign(FKept.get());
    }
    RotatedFontScope(const RotatedFontScope&) = delete;
    RotatedFontScope& operator=(const RotatedFontScope&) = delete;

private:
    TCanvas& FCanvas;
    std::unique_ptr<TFont> FKept;
};

std::uint8_t ClampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
} // namespace

TArtFontEx::TArtFontEx(TCanvas* canvas)
    : TArtFont(canvas)
    , FEffect(std::make_unique<TArtEffect>())
{
}

TArtFontEx::~TArtFontEx()
{
    FEffect.reset();
}

void TArtFontEx::ShapeMask()
{
    TArtTextShape shape = FEffect->TextShape();
    shape.LengthScale = FScale;
    FMask->SetTextShape(shape);
}

TSize TArtFontEx::TextExtent(const TString& text)
{
    TSize size = DrawingExtent(text);
    // The reflection lies below the drawing.
    size.cy += ReflectionExtent(ScaledDepth(FEffect->Depth(), FScale).Reflection, size.cy);
    return size;
}

TSize TArtFontEx::DrawingExtent(const TString& text)
{
    ShapeMask();
    TSize size;
    const LetterSpacingScope spaced(FCanvas, ScaledLength(FEffect->LetterSpacing(), FScale));
    if (FCanvas && FEffect->Angle() != 0) {
        RotatedFontScope rotated(*FCanvas, FEffect->Angle());
        size = BaseTextExtent(text);
    } else {
        size = BaseTextExtent(text);
    }
    if (FEffect->Shadow().Enabled()) {
        const TPoint offset = ScaledShadowOffset();
        size.cx += std::abs(offset.X);
        size.cy += std::abs(offset.Y);
    }
    // Stroke and glow reach beyond the glyphs on every side.
    const int around = Around();
    size.cx += 2 * around;
    size.cy += 2 * around;
    return size;
}

TPoint TArtFontEx::ShadowOrigin() const
{
    const int around = Around();
    if (!FEffect->Shadow().Enabled())
        return TPoint{around, around};
    const TPoint offset = ScaledShadowOffset();
    return TPoint{std::max(offset.X, 0) + around, std::max(offset.Y, 0) + around};
}

TPoint TArtFontEx::TextOrigin() const
{
    const int around = Around();
    if (!FEffect->Shadow().Enabled())
        return TPoint{around, around};
    const TPoint offset = ScaledShadowOffset();
    return TPoint{std::max(-offset.X, 0) + around, std::max(-offset.Y, 0) + around};
}

TRect VisibleMaskWindow(TSize full, TPoint textAt, std::optional<TPoint> shadowAt, TSize canvas, int margin)
{
    struct Box {
        std::int64_t l, t, r, b;
        bool Empty() const { return l >= r || t >= b; }
    };
    const Box whole{0, 0, std::max(full.cx, 0), std::max(full.cy, 0)};
    const auto intersect = [](Box a, Box b) {
        return Box{std::max(a.l, b.l), std::max(a.t, b.t), std::min(a.r, b.r), std::min(a.b, b.b)};
    };
    const auto seen = [&](TPoint at) {
        return intersect(whole, Box{-std::int64_t(at.X), -std::int64_t(at.Y), std::int64_t(canvas.cx) - at.X,
                                    std::int64_t(canvas.cy) - at.Y});
    };
    Box window = seen(textAt);
    if (shadowAt) {
        const Box shadow = seen(*shadowAt);
        if (window.Empty())
            window = shadow;
        else if (!shadow.Empty())
            window = Box{std::min(window.l, shadow.l), std::min(window.t, shadow.t), std::max(window.r, shadow.r),
                         std::max(window.b, shadow.b)};
    }
    if (window.Empty())
        return TRect{};
    window = intersect(whole, Box{window.l - margin, window.t - margin, window.r + margin, window.b + margin});
    return TRect{std::int32_t(window.l), std::int32_t(window.t), std::int32_t(window.r), std::int32_t(window.b)};
}

std::int64_t WholeRasterBytes(TSize full, int scale)
{
    const std::int64_t width = std::max<std::int64_t>(full.cx, 0) * scale;
    const std::int64_t height = std::max<std::int64_t>(full.cy, 0) * scale;
    return (width + 3) / 4 * 4 * height;
}

TArtFontEx::MaskWindow TArtFontEx::CurrentWindow() const
{
    if (FWindow)
        return *FWindow;
    return MaskWindow{TSize{std::max(FMask->Width(), 0), std::max(FMask->Height(), 0)}, TPoint{0, 0}};
}

void TArtFontEx::TextOut(int x, int y, const TString& text)
{
    if (!FCanvas || text.empty())
        return;
    ShapeMask();
    // The reflection mirrors the drawing's box once it is drawn (ArtReflection.h).
    std::optional<TReflectionRows> reflection;
    if (FEffect->Depth().Reflection.Enabled && FCanvas->Target()) {
        PaintUnder(); // the reflection keeps what lies under the drawing
        const TSize box = DrawingExtent(text);
        reflection.emplace(*FCanvas->Target(), Rect(x, y, x + box.cx, y + box.cy),
                           ScaledDepth(FEffect->Depth(), FScale).Reflection);
    }
    TArtEffect& effect = *FEffect;
    TArtShadow& shadow = effect.Shadow();
    const LetterSpacingScope spaced(FCanvas, ScaledLength(effect.LetterSpacing(), FScale));
    RotatedFontScope rotated(*FCanvas, effect.Angle());

    TPoint textAt{x, y};
    TPoint shadowAt{x, y};
    if (shadow.Enabled()) {
        const TPoint t = TextOrigin();
        const TPoint s = ShadowOrigin();
        textAt = TPoint{x + t.X, y + t.Y};
        shadowAt = TPoint{x + s.X, y + s.Y};
    }
    // Stroke, glow and the depth layers: the glyphs sit `around` in from the
    // drawing's edges, and glyphs up to `around` off the canvas still reach it.
    const int strokeGlow = StrokeGlowMargin(effect, FScale);
    const int around = Around();
    if (around > 0 && !shadow.Enabled())
        textAt = TPoint{x + around, y + around};

    // Usually only the part of the text that can reach the canvas is
    // rasterised, with a margin for the filters that read neighbours (outline
    // 1, blur 2, spray its range), so long texts cost what is visible; every
    // placement is computed in the whole text's coordinates, so the visible
    // pixels are those of the whole drawing. Spray and noise are the
    // exception: their draws run over every pixel of the mask, so the whole
    // mask is rendered (and the speckles do not depend on the canvas) while
    // its scratch raster fits the budget; only beyond it do they draw for
    // the window. So is a line under or through the text: the toolkit cuts
    // it to the raster it paints before it fills it, and a line cut shorter
    // covers a few of its pixels differently.
    // So are lines, paths and warps, laid out and filled as a whole.
    const TSize full = FMask->TextExtent(text);
    if (FPlacements) {
        TSize measured;
        TPoint shift{0, 0};
        FMask->MeasureText(text, measured, shift);
        FPlacements->push_back(TGlyphPlacement{text, FCanvas->Font().LogFont(), FMask->Scale(), full, shift,
                                               effect.HorzMirror(), effect.VertMirror(), textAt,
                                               FMask->TextShape()});
    }
    const int spray = ScaledSpray();
    // The window's edge pixels are filtered with less around them than in
    // the whole mask, and no filter may carry them into the visible part:
    // the outline reaches its step, a blur half its box (an even box leans
    // a pixel forward) and the spray its range, one after the other.
    const int reach = OutlineStep() + BlurTaps() / 2;
    const int insideBand = InsideStroke().Width;
    const int margin = std::max(3 * std::max(1, int(std::ceil(FScale))), reach) + spray +
                       std::max(DepthReach(effect.Depth(), FScale), insideBand > 0 ? insideBand + 2 : 0);
    const bool drawsRandom = spray > 0 || effect.Noise() > 0;
    const TLogFont& log = FCanvas->Font().LogFont();
    const bool drawsLine = log.Underline || log.StrikeOut;
    const auto seen = [around](TPoint at) { return TPoint{at.X + around, at.Y + around}; };
    const TRect window =
        (drawsRandom || drawsLine || FMask->Shaped(text)) && WholeRasterBytes(full, FMask->Scale()) <= FWholeRasterBudget
            ? Rect(0, 0, std::max(full.cx, 0), std::max(full.cy, 0))
            : VisibleMaskWindow(full, seen(textAt), shadow.Enabled() ? std::optional(seen(shadowAt)) : std::nullopt,
                                TSize{FCanvas->SurfaceWidth() + 2 * around, FCanvas->SurfaceHeight() + 2 * around},
                                margin);
    // The mirrors flip the whole text: render the mirror image of the window.
    TRect source = window;
    if (effect.HorzMirror()) {
        source.Left = full.cx - window.Right;
        source.Right = full.cx - window.Left;
    }
    if (effect.VertMirror()) {
        source.Top = full.cy - window.Bottom;
        source.Bottom = full.cy - window.Top;
    }
    FWindow = MaskWindow{full, TPoint{window.Left, window.Top}};
    struct ResetWindow {
        std::optional<MaskWindow>& w;
        ~ResetWindow() { w.reset(); }
    } resetWindow{FWindow};
    textAt = TPoint{textAt.X + window.Left, textAt.Y + window.Top};
    shadowAt = TPoint{shadowAt.X + window.Left, shadowAt.Y + window.Top};

    FMask->SetColorGlyphs(effect.ColorGlyphs());
    FMask->RenderAt(text, TSize{source.Width(), source.Height()}, TPoint{-source.Left, -source.Top});
    // The colour glyphs' own colours, flipped with the mask; an outline
    // draws their shape only, as it draws a letter's.
    std::optional<TArtColorLayer> colours;
    if (!FMask->ColorLayer().Empty() && !effect.Outline()) {
        colours = FMask->ColorLayer();
        FlipColorLayer(*colours, TSize{FMask->Width(), FMask->Height()}, effect.HorzMirror(), effect.VertMirror());
    }
    if (effect.Outline())
        ApplyOutline();
    if (spray > 0)
        FMask->Spray(spray, *FRandom);
    if (effect.HorzMirror())
        FMask->FlipHorz();
    if (effect.VertMirror())
        FMask->FlipVert();
    TArtStrokeGlowLayers* layers = nullptr;
    if (strokeGlow > 0) {
        if (!FStrokeGlow)
            FStrokeGlow = std::make_unique<TArtStrokeGlowLayers>(this, effect);
        layers = FStrokeGlow.get();
        layers->SetScale(FScale);
        layers->Build(*FMask);
    }
    // The extrusion, from the outermost shape: the stroked one with a stroke.
    TArtExtrusionLayer* extrusion = nullptr;
    if (effect.Depth().Extrusion.Enabled) {
        const TArtDepth scaled = ScaledDepth(effect.Depth(), FScale);
        if (scaled.Extrusion.Length > 0) {
            if (!FExtrusion)
                FExtrusion = std::make_unique<TArtExtrusionLayer>(this);
            extrusion = FExtrusion.get();
            extrusion->Build(layers ? layers->ShadowCaster(*FMask) : *FMask, layers ? layers->ShadowInset() : 0,
                             scaled.Extrusion, scaled.Light);
        }
    }
    TArtDepthLayers* depth = nullptr;
    const TInsideStroke insideStroke = InsideStroke();
    if (DrawsOverText(effect.Depth(), insideStroke)) {
        if (!FDepthLayers)
            FDepthLayers = std::make_unique<TArtDepthLayers>(this);
        depth = FDepthLayers.get();
        depth->Build(*FMask, ScaledDepth(effect.Depth(), FScale), insideStroke);
    }

    PaintUnder();
    const TBrushStyle brushStyle = FCanvas->Brush().Style;
    // The shadow is cast by the text's shape as outline, spray and mirrors
    // left it (they run once for both). It is blended straight from that
    // caster, blurred row by row as it is blended, unless the text's own blur
    // changes the caster first: then from a copy, blurred from it, made now.
    const TArtMask* shadowCaster = nullptr; // blended from as it is, no copy made
    if (shadow.Enabled()) {
        const TArtMask& caster = extrusion ? extrusion->ShadowCaster()
                                 : layers  ? layers->ShadowCaster(*FMask)
                                           : *FMask;
        if ((&caster != FMask.get() || effect.Blur() == 0) && FBlend->BlendsInPlace()) {
            shadowCaster = &caster;
        } else {
            if (!FShadowMask)
                FShadowMask = std::make_unique<TArtMask>(this);
            if (shadow.Blur() > 0)
                FShadowMask->AssignBlurred(caster, shadow.Blur(), BlurTaps());
            else
                FShadowMask->Assign(&caster);
        }
    }
    if (effect.Blur() > 0)
        ApplyBlur(*FMask, effect.Blur());
    // The text's fill is made before anything is drawn: drawn last at full
    // weight, the text hides what lies under its full pixels, and the
    // layers under it can leave those alone (the stroke hides more still).
    // A gradient or noise is made row by row as the text is blended; a
    // texture is painted whole.
    const std::optional<TFillRows> fillRows = TextFillRows();
    const bool patterned = fillRows || MakeTextPattern();
    const bool textHides = AlphaScale(effect.Alpha()) == 256 &&
                           (!patterned || fillRows ||
                            (FBlend->Pattern().Width() == FMask->Width() &&
                             FBlend->Pattern().Height() == FMask->Height() &&
                             FBlend->Pattern().PixelFormat() == pf24bit));
    const THidingLayer hidingText{FMask.get(), textAt.X, textAt.Y};
    const THidingLayer* textOver = textHides && FGlyphsDrawn ? &hidingText : nullptr;

    if (shadow.Enabled()) {
        const int inset = extrusion ? extrusion->ShadowInset() : layers ? layers->ShadowInset() : 0;
        const std::optional<THidingLayer> stroke =
            layers && FGlyphsDrawn ? layers->HidingStroke(textAt, effect.Alpha()) : std::nullopt;
        const THidingLayer* hiding = stroke ? &*stroke : textOver;
        const int x = shadowAt.X - inset;
        const int y = shadowAt.Y - inset;
        const std::uint8_t alpha = ShadowAlpha(effect.Alpha(), shadow.Alpha());
        if (!shadowCaster) {
            FBlend->BlendColor(x, y, shadow.Color(), alpha, *FShadowMask, hiding);
        } else if (shadow.Blur() == 0) {
            FBlend->BlendColor(x, y, shadow.Color(), alpha, *shadowCaster, hiding);
        } else {
            const std::vector<InkSpan>& casterInk = shadowCaster->Ink();
            const std::uint8_t strength = shadow.Blur();
            const int taps = BlurTaps();
            FBlend->BlendColorRows(x, y, shadow.Color(), alpha, shadowCaster->Width(), shadowCaster->Height(),
                                   [&](int first, int end, const TArtBlend::TCoverageRowUse& use) {
                                       shadowCaster->ForBlurredRows(strength, taps, casterInk, first, end, use);
                                   },
                                   hiding);
        }
        // The text must blend over the shadow, not over a fresh brush rectangle.
        FCanvas->Brush().Style = bsClear;
    }

    if (extrusion) {
        // Over the glow, under the strokes.
        if (layers)
            layers->DrawGlow(*FBlend, *FCanvas, textAt, effect.Alpha(), textOver, FGlyphsDrawn);
        extrusion->Draw(*FBlend, *FCanvas, textAt, effect.Alpha());
        if (layers)
            layers->DrawStrokes(*FBlend, *FCanvas, textAt, effect.Alpha(), textOver, FGlyphsDrawn);
    } else if (layers) {
        layers->Draw(*FBlend, *FCanvas, textAt, effect.Alpha(), textOver, FGlyphsDrawn);
    }

    // Without the glyphs (their fill made all the same, so the random draws
    // go on alike), a vector export draws them as outlines.
    if (FGlyphsDrawn) {
        if (fillRows)
            FBlend->BlendPatternRows(textAt.X, textAt.Y, effect.Alpha(), *FMask,
                                     [&](int r, InkSpan span, std::uint8_t* out) { fillRows->MakeRow(r, span, out); });
        else if (patterned)
            FBlend->BlendPattern(textAt.X, textAt.Y, effect.Alpha(), *FMask);
        else
            FBlend->BlendColor(textAt.X, textAt.Y, FCanvas->Font().Color(), effect.Alpha(), *FMask);
        if (colours && FCanvas->Target() && FCanvas->Target()->format() == QImage::Format_BGR888) {
            QImage& target = *FCanvas->Target();
            DrawColorLayer(*colours,
                           Rgb24View{target.bits(), target.width(), target.height(), target.bytesPerLine()}, textAt,
                           AlphaScale(effect.Alpha()));
        }
    }

    // The layers over the glyphs go with them.
    if (depth && FGlyphsDrawn)
        depth->DrawOver(*FBlend, *FCanvas, textAt, effect.Alpha());

    if (shadow.Enabled() || layers || depth || extrusion)
        FCanvas->Brush().Style = brushStyle;
    if (reflection)
        reflection->Reflect();
}

void TArtFontEx::PaintUnder()
{
    if (!FUnderpainting)
        return;
    const std::function<void()> paint = std::move(FUnderpainting);
    FUnderpainting = nullptr;
    paint();
}

TInsideStroke TArtFontEx::InsideStroke() const
{
    const TArtStroke& stroke = FEffect->Stroke();
    if (!stroke.Enabled())
        return {};
    return TInsideStroke{StrokeInsidePart(FEffect->Depth().StrokePosition, ScaledLength(stroke.Width(), FScale)),
                         stroke.Color()};
}

int TArtFontEx::Around() const
{
    return StrokeGlowMargin(*FEffect, FScale) + DepthOutsideMargin(FEffect->Depth(), FScale);
}

TPoint TArtFontEx::ScaledShadowOffset() const
{
    const TArtShadow& shadow = FEffect->Shadow();
    if (FScale == 1.0)
        return TPoint{shadow.OffsetX(), shadow.OffsetY()};
    return TPoint{ScaledLength(shadow.OffsetX(), FScale), ScaledLength(shadow.OffsetY(), FScale)};
}

int TArtFontEx::ScaledSpray() const
{
    if (FScale == 1.0)
        return FEffect->Spray();
    return std::min(ScaledLength(FEffect->Spray(), FScale), 255);
}

bool TArtFontEx::MakeTextPattern()
{
    const TArtEffect& effect = *FEffect;
    const TArtTexture& texture = effect.Texture();
    if (texture.Enabled() && !texture.Picture().Empty())
        MakeTexture();
    else if (effect.Gradual().Enabled())
        MakeGradient(FMask.get());
    else if (effect.Noise() > 0) {
        MakeNoise(FMask.get());
        return true;
    } else
        return false;
    // Texture and gradient carry the noise over them.
    if (effect.Noise() > 0)
        AddNoise(effect.Noise(), FMask.get());
    return true;
}

std::optional<TFillRows> TArtFontEx::TextFillRows()
{
    const TArtEffect& effect = *FEffect;
    const TArtTexture& texture = effect.Texture();
    if (!FCanvas || (texture.Enabled() && !texture.Picture().Empty()))
        return std::nullopt;
    if (!effect.Gradual().Enabled() && effect.Noise() == 0)
        return std::nullopt;
    // A gradient of stops is a whole pattern (ArtGradientStops.h).
    if (effect.Gradual().Enabled() && effect.Depth().Gradient.Count >= 2)
        return std::nullopt;
    TFillRows fill;
    fill.Width = std::max(FMask->Width(), 0);
    const int H = std::max(FMask->Height(), 0);
    if (effect.Gradual().Enabled())
        fill.Ramp = GradientRamp(fill.Width, H, fill.Vertical);
    fill.TextColor = ColorToRGB(FCanvas->Font().Color());
    fill.Amount = effect.Noise();
    if (fill.Amount > 0) {
        // The noise's draws are taken now, where the whole pattern would take them.
        fill.NoiseStart = FRandom->Seed();
        FRandom->Skip(std::uint64_t(fill.Width) * 3 * std::uint64_t(H));
    }
    // The pattern a texture left would only hold memory.
    FBlend->Pattern().SetSize(0, 0);
    return fill;
}

int TArtFontEx::OutlineStep() const { return std::max(ScaledLength(1, FScale), 1); }

int TArtFontEx::BlurTaps() const { return std::max(ScaledLength(5, FScale), 1); }

void TArtFontEx::ApplyOutline()
{
    const int step = OutlineStep();
    if (step == 1)
        FMask->Outline();
    else
        OutlineWithStep(*FMask, step);
}

void TArtFontEx::ApplyBlur(TArtMask& mask, std::uint8_t strength)
{
    const int taps = BlurTaps();
    if (taps == 5)
        mask.Blur(strength);
    else
        BlurWithTaps(mask, strength, taps);
}

void BuildGradientRampSlice(std::uint8_t* out, int length, int first, int count, TColor a, TColor b, bool mirrored)
{
    if (length <= 0 || count <= 0)
        return;
    const std::int64_t steps = mirrored ? (std::int64_t(length) + 1) / 2 : length;
    const int from[3] = {GetBValue(a), GetGValue(a), GetRValue(a)};
    const int to[3] = {GetBValue(b), GetGValue(b), GetRValue(b)};
    for (int k = 0; k < count; ++k) {
        std::int64_t i = std::int64_t(first) + k;
        // The centre styles mirror the first half onto the second.
        if (mirrored && i >= steps)
            i = std::int64_t(length) - 1 - i;
        for (int c = 0; c < 3; ++c)
            out[3 * k + c] = static_cast<std::uint8_t>(from[c] + (i * (to[c] - from[c])) / steps);
    }
}

void BuildGradientRamp(std::uint8_t* ramp, int length, TColor a, TColor b, bool mirrored)
{
    BuildGradientRampSlice(ramp, length, 0, length, a, b, mirrored);
}

namespace {
// The pixels of each row a pattern builder works out: those of the ink's
// row (the mask's kept ink, found before the rows are shared out), or all
// of them without an ink mask.
class InkRows {
public:
    InkRows(const TArtMask* ink, int height)
        : FInk(ink)
        , FRows(ink && ink->Ink().size() == std::size_t(std::max(height, 0)) ? &ink->Ink() : nullptr)
    {
    }
    InkSpan Span(int r, int width) const
    {
        if (!FInk)
            return InkSpan{0, width - 1};
        return FRows ? (*FRows)[std::size_t(r)] : RowInk(FInk->ScanLine(r), width);
    }

private:
    const TArtMask* FInk;
    const std::vector<InkSpan>* FRows;
};

// A pattern of another size is dropped before the new one is made, so that
// the two never take memory together (a new text's pattern is tens of
// megabytes for a large turned text). Nothing of the old one is needed: the
// builders write every pixel a blend reads.
void ResizePattern(TBitmap& pattern, int width, int height)
{
    if (pattern.Width() != width || pattern.Height() != height)
        pattern.SetSize(0, 0);
    pattern.SetSize(width, height);
}
} // namespace

std::vector<std::uint8_t> TArtFontEx::GradientRamp(int W, int H, bool& vertical) const
{
    const TArtGradual& gradual = FEffect->Gradual();
    // Styles beyond the six known ones ramp like left to right.
    const int style = gradual.Style() <= gsCenterToTB ? gradual.Style() : gsLeftToRight;
    vertical = style == gsTopToBottom || style == gsBottomToTop || style == gsCenterToTB;
    const bool mirrored = style == gsCenterToLR || style == gsCenterToTB;
    const bool startFirst = style == gsLeftToRight || style == gsTopToBottom;
    const TColor start = ColorToRGB(gradual.StartColor());
    const TColor end = ColorToRGB(gradual.EndColor());
    // The ramp runs over the whole text; this mask may be a window of it.
    const MaskWindow window = CurrentWindow();
    const int length = vertical ? H : W;
    std::vector<std::uint8_t> ramp(std::size_t(length) * 3);
    BuildGradientRampSlice(ramp.data(), vertical ? window.Full.cy : window.Full.cx,
                           vertical ? window.Offset.Y : window.Offset.X, length, startFirst ? start : end,
                           startFirst ? end : start, mirrored);
    return ramp;
}

void TArtFontEx::MakeGradient(const TArtMask* ink)
{
    const TArtGradual& gradual = FEffect->Gradual();
    if (!FCanvas || !gradual.Enabled())
        return;
    const int W = std::max(FMask->Width(), 0);
    const int H = std::max(FMask->Height(), 0);
    TBitmap& pattern = FBlend->Pattern();
    if (ink && (ink->Width() != W || ink->Height() != H))
        ink = nullptr;
    if (ink)
        pattern.SetSizeUnfilled(W, H);
    else
        ResizePattern(pattern, W, H);
    if (FEffect->Depth().Gradient.Count >= 2) {
        const MaskWindow window = CurrentWindow();
        FillGradientStops(pattern.View24(), window.Full, window.Offset, FEffect->Depth().Gradient,
                          ink && ink->Ink().size() == std::size_t(H) ? &ink->Ink() : nullptr);
        return;
    }
    bool vertical = false;
    const std::vector<std::uint8_t> ramp = GradientRamp(W, H, vertical);

    if (W <= 0 || H <= 0)
        return;
    const Rgb24View rows = pattern.View24();
    const InkRows inkRows(ink, H);
    ParallelRows(H, RowsWorthSharing(W), [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const InkSpan span = inkRows.Span(r, W);
            if (span.Empty())
                continue;
            std::uint8_t* row = rows.Row(r);
            if (vertical) {
                const std::uint8_t* px = &ramp[3 * std::size_t(r)];
                for (int c = span.First; c <= span.Last; ++c)
                    std::memcpy(row + 3 * c, px, 3);
            } else {
                std::memcpy(row + 3 * std::size_t(span.First), ramp.data() + 3 * std::size_t(span.First),
                            std::size_t(span.Last - span.First + 1) * 3);
            }
        }
    });
}


namespace {
// The draws of a noise over W x H pixels, three a pixel in row order: for
// every row with ink, drawRow(r, span, seeds) gets the seeds of the span's
// pixels. Row r's draws begin 3W r draws into the sequence, so rows go to
// any thread, each drawing from a seed of its own; the generator is left
// where drawing every row in turn would leave it.
template <class DrawRow>
void DrawNoiseRows(TRandom& random, const TArtMask* ink, int W, int H, DrawRow&& drawRow)
{
    const std::uint32_t start = random.Seed();
    const std::uint64_t rowDraws = std::uint64_t(W) * 3;
    const InkRows inkRows(ink, H);
    ParallelRows(W > 0 ? H : 0, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        std::vector<std::uint32_t> seeds(rowDraws);
        for (int r = begin; r < end; ++r) {
            const InkSpan span = inkRows.Span(r, W);
            if (span.Empty())
                continue;
            std::uint32_t seed = SeedAfter(start, rowDraws * std::uint64_t(r) + 3 * std::uint64_t(span.First));
            NextSeedsFrom(seed, seeds.data(), std::size_t(span.Last - span.First + 1) * 3);
            drawRow(r, span, seeds.data());
        }
    });
    random.SetSeed(SeedAfter(start, rowDraws * std::uint64_t(std::max(H, 0))));
}
} // namespace

void TArtFontEx::MakeNoise(const TArtMask* ink)
{
    // The text colour comes from the canvas font: without a canvas there is
    // nothing to draw, as for the other pattern builders.
    if (!FCanvas)
        return;
    const TColor color = ColorToRGB(FCanvas->Font().Color());
    const int red = GetRValue(color), green = GetGValue(color), blue = GetBValue(color);
    const int n = FEffect->Noise();
    const int half = n >> 1;
    const int W = std::max(FMask->Width(), 0);
    const int H = std::max(FMask->Height(), 0);
    TBitmap& pattern = FBlend->Pattern();
    ResizePattern(pattern, W, H);
    if (ink && (ink->Width() != W || ink->Height() != H))
        ink = nullptr;
    const Rgb24View rows = pattern.View24();
    DrawNoiseRows(*FRandom, ink, W, H, [&](int r, InkSpan span, const std::uint32_t* seeds) {
        std::uint8_t* p = rows.Row(r) + 3 * std::size_t(span.First);
        for (int c = span.First; c <= span.Last; ++c, p += 3) {
            // Red is drawn first, then green, then blue.
            const std::uint32_t* s = &seeds[3 * std::size_t(c - span.First)];
            p[2] = ClampByte(red + RandomFromSeed(n, s[0]) - half);
            p[1] = ClampByte(green + RandomFromSeed(n, s[1]) - half);
            p[0] = ClampByte(blue + RandomFromSeed(n, s[2]) - half);
        }
    });
}

void TArtFontEx::AddNoise(std::uint8_t amount, const TArtMask* ink)
{
    TBitmap& pattern = FBlend->Pattern();
    const int W = std::max(pattern.Width(), 0);
    if (ink && (ink->Width() != W || ink->Height() != pattern.Height()))
        ink = nullptr;
    const Rgb24View rows = pattern.View24();
    DrawNoiseRows(*FRandom, ink, W, std::max(pattern.Height(), 0), [&](int r, InkSpan span, const std::uint32_t* seeds) {
        // One draw per byte in memory order: blue, green, red.
        AddNoiseBytes(rows.Row(r) + 3 * std::size_t(span.First), seeds,
                      3 * std::size_t(span.Last - span.First + 1), amount);
    });
}

void TArtFontEx::MakeTexture()
{
    const TArtTexture& texture = FEffect->Texture();
    if (!FCanvas || !texture.Enabled())
        return;
    const int W = std::max(FMask->Width(), 0);
    const int H = std::max(FMask->Height(), 0);
    TBitmap& pattern = FBlend->Pattern();
    ResizePattern(pattern, W, H);
    TCanvas& canvas = pattern.Canvas();
    canvas.Brush().Color = FCanvas->Font().Color();
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(Rect(0, 0, W, H));
    // The picture is placed over the whole text; this mask may be a window of it.
    // A stretched icon shows the pattern canvas's own font colour (the default
    // window-text colour) behind it, not the text colour.
    const MaskWindow window = CurrentWindow();
    PlaceGraphicSlice(pattern, window.Full, window.Offset, texture.Picture().Graphic(), texture.Mode(),
                      canvas.Font().Color());
}

void TArtFontEx::TileDraw(TCanvas& canvas, const TRect& rect, const TGraphic* graphic)
{
    ::TileDraw(canvas, rect, graphic);
}

// TArtFontEx: the effect renderer. Draws one line of text on its canvas with
// every effect of its TArtEffect: rotation, outline, spray, mirrors, a shadow
// with its own blur and alpha, text blur and alpha, and one of four fills
// (texture, gradient, noise, the canvas font's colour), optionally roughened
// with noise; around and over the glyphs the stroke, glow and depth layers
// (ArtStrokeGlow.h, ArtExtrude.h, ArtDepthLayers.h, ArtReflection.h).
//
// Drawn from the bottom up: shadow, glow, extrusion, second stroke, stroke,
// the fill, then over the glyphs the inside stroke, inner glow, inner shadow
// and the bevel's shadow and highlight; the reflection last, below it all.
//
// TextOut(X, Y, Text) puts the top-left of text and shadow together at (X, Y);
// the box it fills is what TextExtent reports. The canvas font and brush style
// are left as found (the brush style only when drawing completes). Random
// draws come from the engine's generator (Random) in a fixed order: the
// spray's, then the noise fill's.
#pragma once

#include "engine/ArtFillRows.h"
#include "engine/ArtFontBase.h"
#include "engine/ArtGlyphOutline.h"
#include "engine/ArtParams.h"
#include "platform/Random.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TArtDepthLayers;
class TArtExtrusionLayer;
class TArtStrokeGlowLayers;
struct TInsideStroke;

class TArtFontEx : public TArtFont {
public:
    explicit TArtFontEx(TCanvas* canvas);
    ~TArtFontEx() override;

    // The measured text box (of the rotated text when Angle is not 0), grown
    // by the shadow's offsets when the shadow is on, by what stroke, glow and
    // the depth effects draw around it, and by the reflection below it.
    TSize TextExtent(const TString& text) override;
    // The same without the reflection below it: the box the drawing fills.
    TSize DrawingExtent(const TString& text);
    void TextOut(int x, int y, const TString& text);

    TArtEffect& Effect() { return *FEffect; }
    const TArtEffect& Effect() const { return *FEffect; }

    // The generator spray and noise draw from: the engine's own (seed 0 when
    // the engine is made), or another one that two engines share, which must
    // outlive its use here. Null goes back to the engine's own.
    TRandom& Random() { return *FRandom; }
    void SetRandom(TRandom* random) { FRandom = random ? random : &FOwnRandom; }

    // Where the shadow's and the text's top-left lie from the drawing position.
    TPoint ShadowOrigin() const;
    TPoint TextOrigin() const;

    // Pattern builders: fill the blend's pattern to the mask's size. Given
    // `ink` (a mask of the pattern's size), the noise is worked out only
    // where it holds coverage, the only pixels a blend shows; the draws of the
    // rest are skipped over, so every drawn value is the same. The gradient
    // given `ink` is laid only over each row's span of it, and the rest of
    // the pattern is left undefined (a new one is not even touched).
    void MakeGradient(const TArtMask* ink = nullptr);
    void MakeNoise(const TArtMask* ink = nullptr);
    void MakeTexture();
    void AddNoise(std::uint8_t amount, const TArtMask* ink = nullptr);

    // The texture's tiling (the same routine the label uses).
    static void TileDraw(TCanvas& canvas, const TRect& rect, const TGraphic* graphic);

    // Drawing the design `scale` times larger (an image made for a dense
    // screen or print): the shadow's offsets and the spray's range (at most
    // 255) grow by it, the outline and the blurs reach that much further
    // (ArtScaledFilters.h). The font is the caller's to enlarge. At 1, the
    // start and the usual case, every pixel is the unscaled one.
    double Scale() const { return FScale; }
    void SetScale(double scale) { FScale = scale > 0 ? scale : 1.0; }
    // A drawing with spray or noise, or with the text underlined or struck
    // out, renders the whole mask while its scratch raster needs at most
    // this many bytes; beyond that, and for every other drawing, only the
    // window the canvas can show (the same visible pixels).
    static constexpr std::int64_t DefaultWholeRasterBudget = std::int64_t(256) << 20;
    // For an export that draws the glyphs as vector outlines: each TextOut
    // adds where it put its glyphs to `placements` (null: none recorded),
    // and without glyphs drawn it draws everything but the text's own look
    // (its fill, stroke, bevel, inner shadow and glow): the background,
    // shadow and glow stay, whole, as nothing over them hides them.
    void SetPlacementRecorder(std::vector<TGlyphPlacement>* placements) { FPlacements = placements; }
    void SetGlyphsDrawn(bool drawn) { FGlyphsDrawn = drawn; }
    // What lies under the text: `paint` is called once, by the next TextOut,
    // when the text's masks are made and before anything reads or changes
    // the canvas's pixels, so that a large canvas's pages need not be held
    // while its text is rasterised. A TextOut that draws nothing does not
    // call it; null for none.
    void SetUnderpainting(std::function<void()> paint) { FUnderpainting = std::move(paint); }
    std::int64_t WholeRasterBudget() const { return FWholeRasterBudget; }
    void SetWholeRasterBudget(std::int64_t bytes) { FWholeRasterBudget = bytes; }

private:
    // The part of the whole text's mask that the current TextOut renders.
    // Patterns are built as that slice of the whole-mask pattern.
    struct MaskWindow {
        TSize Full;    // the whole mask
        TPoint Offset; // the mask's top-left within the whole mask
    };
    MaskWindow CurrentWindow() const;
    // Hands the mask the effect's lines, path and warp at the current scale.
    void ShapeMask();

    std::unique_ptr<TArtEffect> FEffect;
    TRandom FOwnRandom;
    TRandom* FRandom = &FOwnRandom;
    std::optional<MaskWindow> FWindow;
    double FScale = 1.0;

    // What stroke, glow and the depth layers add around the glyphs.
    int Around() const;
    // The part of the stroke that lies inside the glyphs (ArtDepthLayers.h).
    TInsideStroke InsideStroke() const;
    // The effect's values at the current scale.
    TPoint ScaledShadowOffset() const;
    int ScaledSpray() const;
    // The outline's step and the blurs' box at the current scale.
    int OutlineStep() const;
    int BlurTaps() const;
    void ApplyOutline();
    void ApplyBlur(TArtMask& mask, std::uint8_t strength);
    // Builds the pattern the text is filled with (texture, gradient or
    // noise, with the noise over the first two); false for a plain colour.
    bool MakeTextPattern();
    // The same fill made row by row as the text is blended (ArtFillRows.h),
    // for a gradient or noise; none for a texture or a plain colour. Takes
    // the noise's draws as MakeTextPattern would.
    std::optional<TFillRows> TextFillRows();
    // The gradient's ramp over a W x H mask, one entry a column, or a row
    // when `vertical`.
    std::vector<std::uint8_t> GradientRamp(int W, int H, bool& vertical) const;
    std::int64_t FWholeRasterBudget = DefaultWholeRasterBudget;
    std::vector<TGlyphPlacement>* FPlacements = nullptr;
    bool FGlyphsDrawn = true;
    std::function<void()> FUnderpainting;
    // Runs the underpainting, once.
    void PaintUnder();
    // The shadow's copy of the mask, kept so that its buffers are reused.
    std::unique_ptr<TArtMask> FShadowMask;
    // The stroke and glow of the last drawing (ArtStrokeGlow.h); made on first use.
    std::unique_ptr<TArtStrokeGlowLayers> FStrokeGlow;
    // Bevel and the other layers over the text (ArtDepthLayers.h); made on first use.
    std::unique_ptr<TArtDepthLayers> FDepthLayers;
    // The extrusion behind the strokes (ArtExtrude.h); made on first use.
    std::unique_ptr<TArtExtrusionLayer> FExtrusion;
};

// Bytes of the scratch raster of a whole mask of `full` pixels at `scale`
// times the size: its rows rounded up to a multiple of 4.
std::int64_t WholeRasterBytes(TSize full, int scale);

// Only what can reach the canvas is rendered: the part of a full x full mask
// that lies on a canvas of `canvas` pixels when the mask's top-left is drawn
// at textAt (and, for the shadow, also at shadowAt), grown by `margin` pixels
// for filters that read neighbours, within the mask. Mask coordinates;
// empty when nothing can be seen.
TRect VisibleMaskWindow(TSize full, TPoint textAt, std::optional<TPoint> shadowAt, TSize canvas, int margin);

// A gradient ramp of `length` BGR pixels from colour a toward colour b (never
// reaching it): entry i = a + i * (b - a) / steps, truncating toward zero, the
// first half mirrored onto the second for the centre styles.
void BuildGradientRamp(std::uint8_t* ramp, int length, TColor a, TColor b, bool mirrored);
// Entries first .. first + count - 1 of the ramp of `length` entries.
void BuildGradientRampSlice(std::uint8_t* out, int length, int first, int count, TColor a, TColor b, bool mirrored);

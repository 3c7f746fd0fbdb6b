// The stroke and glow layers of one rendering, and the letter spacing of the
// engine's canvas font.
//
// Both layers are computed from the text's mask after outline, spray and the
// mirrors, in masks larger than it by the room they draw into: the stroked
// shape by the stroke's width, the glow by StrokeGlowMargin on every side. The stroke is the stroked shape (the glyphs grown by
// the band, see ArtStroke.h), drawn under the text fill; the glow is the halo
// of that shape (ArtGlow.h), drawn under the stroke. With the stroke on, the
// stroked shape also casts the shadow. With both off nothing here runs.
#pragma once

#include "engine/ArtBlend.h"
#include "engine/ArtGlow.h"
#include "engine/ArtMask.h"
#include "engine/ArtMaskSnapshot.h"
#include "engine/ArtStroke.h"
#include "engine/ArtStrokeGlowParams.h"

#include <memory>
#include <optional>
#include <vector>

class TArtFont;

// What stroke and glow add around the glyphs on every side, in pixels: the
// stroke's width and the glow's size, of those switched on; 0 with both off.
// A drawing made `scale` times larger (TArtFontEx::SetScale) widens both by it.
int StrokeGlowMargin(const TArtEffect& effect, double scale = 1.0);

// While alive, the canvas font carries the effect's letter spacing (nothing
// changes at spacing 0); on the way out the font gets its own record back.
class LetterSpacingScope {
public:
    LetterSpacingScope(TCanvas* canvas, int spacing);
    ~LetterSpacingScope();
    LetterSpacingScope(const LetterSpacingScope&) = delete;
    LetterSpacingScope& operator=(const LetterSpacingScope&) = delete;

private:
    TCanvas* FCanvas = nullptr;
    std::unique_ptr<TFont> FKept;
};

class TArtStrokeGlowLayers {
public:
    TArtStrokeGlowLayers(TArtFont* owner, const TArtEffect& effect);

    // Builds the layers from `text`, the rendered and filtered mask. The last
    // layers are kept: the same mask with the same stroke and glow settings
    // reuses them, so an edit of colours, alpha or shadow costs no stroke or
    // glow (as the mask keeps its last coverage).
    void Build(const TArtMask& text);
    // The drawing's scale: the stroke's width and the glow's size grow by it.
    void SetScale(double scale) { FScale = scale; }

    int Margin() const { return FMargin; }
    // The shape that casts the shadow, and how far its top-left lies up and
    // left of the text mask's: the stroked shape when the stroke is on.
    const TArtMask& ShadowCaster(const TArtMask& text) const;
    int ShadowInset() const;
    // The stroke, when it is drawn at full weight, as a layer that hides
    // what lies under its full pixels (ArtBlend.h).
    std::optional<THidingLayer> HidingStroke(TPoint textAt, std::uint8_t alpha) const;
    // Blends the glow, then the stroke, with the text mask's top-left at
    // textAt and the text's alpha. The brush is left clear after a layer, so
    // what follows blends over it. `hidingText` is the text to come, when it
    // will hide what it covers fully. Without `withStroke` only the glow is
    // drawn, hidden by nothing.
    void Draw(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha,
              const THidingLayer* hidingText = nullptr, bool withStroke = true);
    // Draw in two steps, for a layer that goes between the glow and the
    // strokes (the glow hidden by the strokes only when they are drawn).
    void DrawGlow(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha,
                  const THidingLayer* hidingText = nullptr, bool withStroke = true);
    // Without `withStroke` only the second band (the first is drawn elsewhere).
    void DrawStrokes(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha,
                     const THidingLayer* hidingText = nullptr, bool withStroke = true);

private:
    // What the layers depend on besides the mask.
    struct TSettings {
        bool Stroke, Glow;
        int Width, Size, Strength;
        bool Stroke2;
        int Width2;
        friend bool operator==(const TSettings&, const TSettings&) = default;
    };
    TSettings CurrentSettings() const;
    bool SameAsKept(const TArtMask& text, const TSettings& settings) const;
    void Keep(const TArtMask& text, const TSettings& settings);

    TArtFont* FOwner;
    const TArtEffect& FEffect;
    double FScale = 1.0;
    int FMargin = 0;
    int FStrokeMargin = 0;
    int FStroke2Margin = 0; // the second band's outer edge from the glyphs
    std::optional<TSettings> FKeptSettings;
    TArtMaskSnapshot FKeptText;
    // The layers of the last build, null when off or not built: they point
    // into the stores, whose buffers the next build reuses.
    TArtMask* FStroked = nullptr;
    TArtMask* FGlow = nullptr;
    TArtMask* FStroked2 = nullptr;
    std::unique_ptr<TArtMask> FStrokedStore;
    std::unique_ptr<TArtMask> FStroked2Store;
    std::unique_ptr<TArtMask> FGlowStore;
    std::unique_ptr<TArtMask> FGlowSource; // the shape the glow is made from, padded
    // Kept between builds: a spray or noise edit rebuilds both layers each time.
    StrokeScratch FStrokeScratch;
};

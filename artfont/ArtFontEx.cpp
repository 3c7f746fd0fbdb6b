/*
 * Draws one line of text in stages: TextOut renders it into the mask, reshapes the mask, blends a
 * shadow from a copy, then blends the text itself. The fill is the font's colour or a pattern that
 * a Make method writes into FBlend's bitmap and AddNoise may roughen. A pattern takes the mask's
 * size, so it is built after the mask's last step. TextExtent and the two origin methods read the
 * same shadow offsets, which keeps the measured box and the drawn positions in step.
 */
#include "artfont/ArtFontEx.h"

#include "artfont/ArtPlacement.h"
#include "platform/Random.h"

#include <algorithm>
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
        // Escapement counts tenths of a degree, so an angle of 30 becomes 300.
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

// Noise can push a channel out of range, and a bare cast would wrap: 269 would become 13 instead
// of 255.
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

TSize TArtFontEx::TextExtent(const TString& text)
{
    TSize size;
    if (FCanvas && FEffect->Angle() != 0) {
        RotatedFontScope rotated(*FCanvas, FEffect->Angle());
        size = BaseTextExtent(text);
    } else {
        size = BaseTextExtent(text);
    }
    const TArtShadow& shadow = FEffect->Shadow();
    if (shadow.Enabled()) {
        // The box grows whatever the sign: an offset of -4 widens it by 4, because the text then
        // moves right by 4.
        size.cx += std::abs(int(shadow.OffsetX()));
        size.cy += std::abs(int(shadow.OffsetY()));
    }
    return size;
}

TPoint TArtFontEx::ShadowOrigin() const
{
    const TArtShadow& shadow = FEffect->Shadow();
    if (!shadow.Enabled())
        return TPoint{0, 0};
    // A positive offset moves the shadow and a negative one moves the text (TextOrigin), so
    // neither starts before the drawing position. Offsets (5, -3) give the shadow (5, 0) and the
    // text (0, 3).
    return TPoint{std::max(int(shadow.OffsetX()), 0), std::max(int(shadow.OffsetY()), 0)};
}

TPoint TArtFontEx::TextOrigin() const
{
    const TArtShadow& shadow = FEffect->Shadow();
    if (!shadow.Enabled())
        return TPoint{0, 0};
    return TPoint{std::max(-int(shadow.OffsetX()), 0), std::max(-int(shadow.OffsetY()), 0)};
}

void TArtFontEx::TextOut(int x, int y, const TString& text)
{
    if (!FCanvas || text.empty())
        return;
    TArtEffect& effect = *FEffect;
    TArtShadow& shadow = effect.Shadow();
    RotatedFontScope rotated(*FCanvas, effect.Angle());

    TPoint textAt{x, y};
    TPoint shadowAt{x, y};
    if (shadow.Enabled()) {
        const TPoint t = TextOrigin();
        const TPoint s = ShadowOrigin();
        textAt = TPoint{x + t.X, y + t.Y};
        shadowAt = TPoint{x + s.X, y + s.Y};
    }

    // The steps below change this one mask in place, so their order shows: the spray acts on the
    // outlined shape.
    FMask->Render(text);
    if (effect.Outline())
        FMask->Outline();
    if (effect.Spray() > 0)
        FMask->Spray(effect.Spray());
    // The mirrors flip the mask alone; both positions are already fixed, so the shadow stays on
    // the same side.
    if (effect.HorzMirror())
        FMask->FlipHorz();
    if (effect.VertMirror())
        FMask->FlipVert();

    // Kept because the shadow pass switches the brush to clear; the shadow itself still blends
    // with the style found here.
    const TBrushStyle brushStyle = FCanvas->Brush().Style;
    if (shadow.Enabled()) {
        // The shadow works on a copy, so outline, spray and mirrors ran once for both.
        TArtMask shadowMask(this);
        shadowMask.Assign(FMask.get());
        if (shadow.Blur() > 0)
            shadowMask.Blur(shadow.Blur());
        // The shadow's alpha is a percentage of the effect's: 200 with 50 gives 100.
        const auto alpha = static_cast<std::uint8_t>((unsigned(effect.Alpha()) * shadow.Alpha()) / 100u);
        FBlend->BlendColor(shadowAt.X, shadowAt.Y, shadow.Color(), alpha, shadowMask);
        // The text must blend over the shadow, not over a fresh brush rectangle.
        FCanvas->Brush().Style = bsClear;
    }

    // Waits until the shadow has copied the mask, so the text's blur does not add to the shadow's
    // own.
    if (effect.Blur() > 0)
        FMask->Blur(effect.Blur());

    const TArtTexture& texture = effect.Texture();
    // The first fill that applies wins: texture, gradient, noise, plain colour. An enabled texture
    // without a picture falls through to the others.
    if (texture.Enabled() && !texture.Picture().Empty()) {
        MakeTexture();
        if (effect.Noise() > 0)
            AddNoise(effect.Noise());
        FBlend->BlendPattern(textAt.X, textAt.Y, effect.Alpha(), *FMask);
    } else if (effect.Gradual().Enabled()) {
        MakeGradient();
        if (effect.Noise() > 0)
            AddNoise(effect.Noise());
        FBlend->BlendPattern(textAt.X, textAt.Y, effect.Alpha(), *FMask);
    } else if (effect.Noise() > 0) {
        MakeNoise();
        FBlend->BlendPattern(textAt.X, textAt.Y, effect.Alpha(), *FMask);
    } else {
        FBlend->BlendColor(textAt.X, textAt.Y, FCanvas->Font().Color(), effect.Alpha(), *FMask);
    }

    if (shadow.Enabled())
        FCanvas->Brush().Style = brushStyle;
}

void BuildGradientRamp(std::uint8_t* ramp, int length, TColor a, TColor b, bool mirrored)
{
    if (length <= 0)
        return;
    const int steps = mirrored ? (length + 1) / 2 : length;
    const int from[3] = {GetBValue(a), GetGValue(a), GetRValue(a)};
    const int to[3] = {GetBValue(b), GetGValue(b), GetRValue(b)};
    // Dividing by steps stops one step short of b: a channel from 0 to 200 over 4 entries runs 0,
    // 50, 100, 150. Mirrored over 5 entries there are 3 steps, giving 0, 66, 133, 66, 0.
    for (int i = 0; i < steps; ++i)
        for (int k = 0; k < 3; ++k)
            ramp[3 * i + k] = static_cast<std::uint8_t>(from[k] + (i * (to[k] - from[k])) / steps);
    if (mirrored)
        for (int i = 0; i < steps; ++i)
            std::memcpy(ramp + 3 * (length - 1 - i), ramp + 3 * i, 3);
}

void TArtFontEx::MakeGradient()
{
    const TArtGradual& gradual = FEffect->Gradual();
    if (!FCanvas || !gradual.Enabled())
        return;
    const int W = std::max(FMask->Width(), 0);
    const int H = std::max(FMask->Height(), 0);
    TBitmap& pattern = FBlend->Pattern();
    pattern.SetSize(W, H);

    // Styles beyond the six known ones ramp like left to right.
    const int style = gradual.Style() <= gsCenterToTB ? gradual.Style() : gsLeftToRight;
    const bool vertical = style == gsTopToBottom || style == gsBottomToTop || style == gsCenterToTB;
    const bool mirrored = style == gsCenterToLR || style == gsCenterToTB;
    // The centre styles count as reversed: their ramp begins with the end colour at both edges and
    // moves toward the start colour in the middle.
    const bool startFirst = style == gsLeftToRight || style == gsTopToBottom;
    const TColor start = ColorToRGB(gradual.StartColor());
    const TColor end = ColorToRGB(gradual.EndColor());
    const int length = vertical ? H : W;
    std::vector<std::uint8_t> ramp(std::size_t(length) * 3);
    BuildGradientRamp(ramp.data(), length, startFirst ? start : end, startFirst ? end : start, mirrored);

    for (int r = 0; r < H && W > 0; ++r) {
        std::uint8_t* row = pattern.ScanLine(r);
        if (vertical) {
            const std::uint8_t* px = &ramp[3 * std::size_t(r)];
            for (int c = 0; c < W; ++c)
                std::memcpy(row + 3 * c, px, 3);
        } else {
            std::memcpy(row, ramp.data(), std::size_t(W) * 3);
        }
    }
}

// Fills the pattern with the font's colour plus a separate offset per channel. Needs a canvas,
// which TextOut checks before it calls.
void TArtFontEx::MakeNoise()
{
    const TColor color = ColorToRGB(FCanvas->Font().Color());
    const int red = GetRValue(color), green = GetGValue(color), blue = GetBValue(color);
    const int n = FEffect->Noise();
    const int half = n >> 1;
    const int W = std::max(FMask->Width(), 0);
    const int H = std::max(FMask->Height(), 0);
    TBitmap& pattern = FBlend->Pattern();
    pattern.SetSize(W, H);
    for (int r = 0; r < H; ++r) {
        std::uint8_t* p = pattern.ScanLine(r);
        for (int c = 0; c < W; ++c, p += 3) {
            // Red is drawn first, then green, then blue.
            const int dr = Random(n) - half;
            const int dg = Random(n) - half;
            const int db = Random(n) - half;
            p[2] = ClampByte(red + dr);
            p[1] = ClampByte(green + dg);
            p[0] = ClampByte(blue + db);
        }
    }
}

// Works on the pattern as it stands, so a Make method must have filled it first for the same text.
void TArtFontEx::AddNoise(std::uint8_t amount)
{
    TBitmap& pattern = FBlend->Pattern();
    const int half = amount >> 1;
    // Pixel bytes only: row padding would use up random draws and shift the later ones.
    const int bytes = pattern.Width() * 3;
    for (int r = 0; r < pattern.Height(); ++r) {
        std::uint8_t* p = pattern.ScanLine(r);
        // One draw per byte in memory order: blue, green, red.
        for (int i = 0; i < bytes; ++i)
            p[i] = ClampByte(p[i] + Random(amount) - half);
    }
}

void TArtFontEx::MakeTexture()
{
    const TArtTexture& texture = FEffect->Texture();
    if (!FCanvas || !texture.Enabled())
        return;
    const int W = std::max(FMask->Width(), 0);
    const int H = std::max(FMask->Height(), 0);
    TBitmap& pattern = FBlend->Pattern();
    pattern.SetSize(W, H);
    TCanvas& canvas = pattern.Canvas();
    // The text's colour lies under the picture and shows wherever the picture leaves the pattern
    // uncovered.
    canvas.Brush().Color = FCanvas->Font().Color();
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(Rect(0, 0, W, H));
    // A stretched icon shows the pattern canvas's own font colour (the default
    // window-text colour) behind it, not the text colour.
    PlaceGraphic(canvas, Rect(0, 0, W, H), texture.Picture().Graphic(), texture.Mode(), canvas.Font().Color());
}

// The :: reaches the free routine; without it the method would call itself.
void TArtFontEx::TileDraw(TCanvas& canvas, const TRect& rect, const TGraphic* graphic)
{
    ::TileDraw(canvas, rect, graphic);
}

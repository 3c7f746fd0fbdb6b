#include "engine/ArtLabelRender.h"

#include "engine/ArtPlacement.h"

#include <algorithm>

TArtLayout LayoutArtText(int textWidth, int textHeight, int clientWidth, int clientHeight, int border, bool autoSize,
                         TAlign align, TAlignment alignment, TTextLayout layout)
{
    TArtLayout l{clientWidth, clientHeight, 0, 0};
    if (autoSize && (align == alNone || align == alLeft || align == alRight))
        l.ClientWidth = textWidth + 2 * border;
    if (autoSize && (align == alNone || align == alTop || align == alBottom))
        l.ClientHeight = textHeight + 2 * border;
    switch (alignment) {
    case taRightJustify: l.X = l.ClientWidth - border - textWidth; break;
    case taCenter: l.X = (l.ClientWidth - textWidth) / 2; break;
    default: l.X = border; break;
    }
    switch (layout) {
    case tlCenter: l.Y = (l.ClientHeight - textHeight) / 2; break;
    case tlBottom: l.Y = l.ClientHeight - border - textHeight; break;
    default: l.Y = border; break;
    }
    return l;
}

TSize PrepareArtText(TArtFontEx& engine, TCanvas& canvas, const TFont& font, const TString& text)
{
    engine.SetCanvas(&canvas);
    canvas.Font().Assign(&font);
    const int h = engine.TextHeight(text);
    const int w = engine.TextWidth(text);
    return TSize{w, h};
}

namespace {
// The look's background over `area`, the brush left clear in the look's colour.
void PaintLabelBackground(TCanvas& canvas, const TRect& area, const TArtLabelLook& look, bool areaIsZero)
{
    canvas.Brush().Color = look.Color;
    canvas.Brush().Style = bsSolid;
    if (!look.Transparent) {
        if (!look.Background || look.Background->Empty()) {
            if (!areaIsZero || ColorToRGB(look.Color) != 0) // black is all zero bytes
                canvas.FillRect(area);
        } else {
            DrawBackground(canvas, area, look.Background, look.BackgroundMode);
        }
    }
    canvas.Brush().Style = bsClear;
}
} // namespace

void DrawArtLabel(TArtFontEx& engine, TCanvas& canvas, const TRect& area, const TArtLabelLook& look, TPoint at,
                  const TString& text, bool areaIsZero)
{
    // The background is painted when the engine is about to draw, once the
    // text's masks are made: a large image's pages are not held while its
    // text is rasterised. The canvas looks to the engine as it would after
    // the painting (brush clear, in the look's colour).
    bool painted = false;
    struct Underpainting {
        TArtFontEx& engine;
        ~Underpainting() { engine.SetUnderpainting(nullptr); }
    } underpainting{engine};
    engine.SetUnderpainting([&] {
        PaintLabelBackground(canvas, area, look, areaIsZero);
        painted = true;
    });
    canvas.Brush().Color = look.Color;
    canvas.Brush().Style = bsClear;
    engine.TextOut(at.X, at.Y, text);
    if (!painted) // nothing drawn
        PaintLabelBackground(canvas, area, look, areaIsZero);
}

namespace {
TArtLayout LayoutLook(TSize text, const TArtLabelLook& look, int clientWidth, int clientHeight)
{
    return LayoutArtText(text.cx, text.cy, clientWidth, clientHeight, look.Border, look.AutoSize, look.Align,
                         look.Alignment, look.Layout);
}
} // namespace

TSize MeasureArtLabel(TArtFontEx& engine, const TArtLabelLook& look, const TFont& font, const TString& text,
                      int clientWidth, int clientHeight)
{
    TBitmap scratch;
    scratch.SetPixelFormat(pf24bit);
    const TArtLayout layout =
        LayoutLook(PrepareArtText(engine, scratch.Canvas(), font, text), look, clientWidth, clientHeight);
    engine.SetCanvas(nullptr); // the scratch canvas goes now
    return TSize{std::max(layout.ClientWidth, 0), std::max(layout.ClientHeight, 0)};
}

void RenderArtLabel(TArtFontEx& engine, const TArtLabelLook& look, const TFont& font, const TString& text,
                    TBitmap& target, int clientWidth, int clientHeight, TColor backdrop)
{
    target.SetPixelFormat(pf24bit);
    const TArtLayout layout =
        LayoutLook(PrepareArtText(engine, target.Canvas(), font, text), look, clientWidth, clientHeight);
    // A transparent label shows the backdrop where its background would be.
    TArtLabelLook shown = look;
    if (look.Transparent) {
        shown.Transparent = false;
        shown.Color = backdrop;
        shown.Background = nullptr;
    }
    TCanvas& canvas = target.Canvas();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = shown.Color;
    // Sized afresh and left unfilled: the label is drawn opaque here, so
    // DrawArtLabel fills every pixel with the colour or the background, under
    // the text.
    target.SetSize(0, 0);
    const bool zero = target.SetSizeUnfilled(std::max(layout.ClientWidth, 0), std::max(layout.ClientHeight, 0));
    DrawArtLabel(engine, canvas, Rect(0, 0, target.Width(), target.Height()), shown, TPoint{layout.X, layout.Y}, text,
                 zero);
}

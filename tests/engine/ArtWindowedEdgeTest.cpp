// A drawing cut by its canvas is the whole drawing cut, byte for byte, right
// up to the canvas's edges: text partly off the canvas on the left and top,
// far to the left, or on the right and bottom, upright and turned, small
// enough that the toolkit rounds glyph edges a level either way, with every
// effect that reads neighbouring pixels.
#include "engine/ArtFontEx.h"
#include "engine/ArtStrokeGlowParams.h"
#include "support/MaskFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {
using DesignSetUp = std::function<void(TArtEffect&, TFont&)>;

struct Drawing {
    TBitmap surface;
    TArtFontEx engine{&surface.Canvas()};

    Drawing(int width, int height, int fontHeight, int angle, const DesignSetUp& setUp, double scale)
    {
        engine.SetScale(scale);
        MakeCanvasBitmap(surface, width, height, RGB(240, 230, 220));
        TFont& font = surface.Canvas().Font();
        font.SetName(u"Liberation Sans");
        font.SetHeight(-fontHeight);
        font.SetColor(RGB(20, 40, 160));
        surface.Canvas().Brush().Style = bsClear;
        engine.Effect().SetAngle(angle);
        setUp(engine.Effect(), font);
    }
};

struct Placement {
    const char* name;
    // The canvas's part of a whole drawing of `extent` drawn at (Inset, Inset).
    std::function<TRect(TSize extent)> view;
};

constexpr int Inset = 20;

const Placement Placements[] = {
    {"left and top off the canvas",
     [](TSize e) { return Rect(Inset + e.cx / 3, Inset + e.cy / 3, e.cx + 2 * Inset, e.cy + 2 * Inset); }},
    {"far left", [](TSize e) { return Rect(Inset + e.cx * 5 / 6, 0, e.cx + 2 * Inset, e.cy + 2 * Inset); }},
    {"right and bottom off the canvas", [](TSize e) { return Rect(0, 0, Inset + e.cx * 2 / 3, Inset + e.cy * 2 / 3); }},
};

// Pixels of `part` that differ from the region of `whole` it shows.
int DifferingPixels(const TBitmap& whole, const TBitmap& part, TPoint at)
{
    int differing = 0;
    for (int y = 0; y < part.Height(); ++y) {
        const std::uint8_t* a = part.ScanLine(y);
        const std::uint8_t* b = whole.ScanLine(at.Y + y) + 3 * at.X;
        for (int x = 0; x < part.Width(); ++x)
            differing += std::memcmp(a + 3 * x, b + 3 * x, 3) != 0;
    }
    return differing;
}

// Draws `text` whole and on each placement's canvas, and compares.
void ExpectCutEqualsWhole(const TString& text, int fontHeight, int angle, const DesignSetUp& setUp, const std::string& scene,
                          double scale = 1.0)
{
    const TSize extent = Drawing(1, 1, fontHeight, angle, setUp, scale).engine.TextExtent(text);
    Drawing whole(extent.cx + 2 * Inset, extent.cy + 2 * Inset, fontHeight, angle, setUp, scale);
    whole.engine.TextOut(Inset, Inset, text);
    for (const Placement& placement : Placements) {
        const TRect view = placement.view(extent);
        Drawing part(view.Width(), view.Height(), fontHeight, angle, setUp, scale);
        part.engine.TextOut(Inset - view.Left, Inset - view.Top, text);
        EXPECT_EQ(DifferingPixels(whole.surface, part.surface, TPoint{view.Left, view.Top}), 0)
            << scene << ", " << placement.name;
    }
}

void Shadow(TArtEffect& e)
{
    e.Shadow().SetEnabled(true);
    e.Shadow().SetOffsetX(3);
    e.Shadow().SetOffsetY(-2);
    e.Shadow().SetBlur(70);
}
} // namespace

// Every depth effect on, each at a size that reaches well past the glyphs.
TArtDepth AllDepthEffects()
{
    TArtDepth depth;
    depth.Bevel.Enabled = true;
    depth.Bevel.Style = TBevelStyle::Emboss;
    depth.Bevel.Size = 6;
    depth.Bevel.Soften = 2;
    depth.InnerShadow = TArtInnerShadow{true, clBlack, 75, 200, 5, 20, 6};
    depth.InnerGlow = TArtInnerGlow{true, clWhite, 75, 7, 10, true};
    depth.StrokePosition = TStrokePosition::Centre;
    depth.Stroke2 = TArtStroke2{true, clWhite, 4};
    depth.Extrusion = TArtExtrusion{true, 9, 300, clRed, clBlack, true};
    return depth;
}

TEST(ArtWindowedEdge, CutDrawingIsTheWholeDrawingCut)
{
    struct Effects {
        const char* name;
        DesignSetUp setUp;
    };
    const Effects effects[] = {
        {"blur", [](TArtEffect& e, TFont&) { e.SetBlur(60); }},
        {"outline", [](TArtEffect& e, TFont&) { e.SetOutline(true); }},
        {"blurred shadow", [](TArtEffect& e, TFont&) { Shadow(e); }},
        {"stroke", [](TArtEffect& e, TFont&) { e.Stroke().SetEnabled(true); }},
        {"glow", [](TArtEffect& e, TFont&) { e.Glow().SetEnabled(true); }},
        {"depth", [](TArtEffect& e, TFont&) {
             e.SetDepth(AllDepthEffects());
             e.Stroke().SetEnabled(true);
             e.Stroke().SetWidth(6);
         }},
        {"all of them", [](TArtEffect& e, TFont&) {
             Shadow(e);
             e.SetOutline(true);
             e.SetBlur(40);
             e.Stroke().SetEnabled(true);
             e.Glow().SetEnabled(true);
         }},
    };
    for (const int height : {9, 11, 13, 16, 20, 24, 29, 34, 40})
        for (const int angle : {0, 7, 30, 45, -90, 180})
            for (const Effects& e : effects)
                ExpectCutEqualsWhole(u"Lettrivex jAyfg", height, angle, e.setUp,
                                     std::to_string(height) + " px at " + std::to_string(angle) + " degrees, " +
                                         e.name);
}

// Drawn larger, the outline steps and the blurs reach further, an even box
// one pixel further forward than back: the window's margin holds all of it.
TEST(ArtWindowedEdge, CutDrawingAtALargerScaleIsTheWholeDrawingCut)
{
    for (const double scale : {2.0, 3.0, 4.0})
        for (const bool mirrored : {false, true})
            for (const int angle : {0, 7})
                ExpectCutEqualsWhole(
                    u"Mirror jAyfg", 9, angle,
                    [&](TArtEffect& e, TFont&) {
                        Shadow(e);
                        e.SetOutline(true);
                        e.SetBlur(40);
                        e.SetHorzMirror(mirrored);
                        e.SetVertMirror(mirrored);
                        if (mirrored) // the depth effects too, at their scaled reach
                            e.SetDepth(AllDepthEffects());
                    },
                    "scale " + std::to_string(scale) + (mirrored ? ", mirrored" : "") + ", " + std::to_string(angle) +
                        " degrees",
                    scale);
}

// The line under or through the text is cut to the raster it is painted on,
// a few of its pixels covered otherwise when cut shorter: such a text is
// rendered whole within the budget.
TEST(ArtWindowedEdge, CutUnderlinedOrStruckOutTextIsTheWholeTextCut)
{
    for (const TFontStyles style : {TFontStyles(fsUnderline), TFontStyles(fsStrikeOut)})
        for (const int angle : {0, 7, 45})
            ExpectCutEqualsWhole(
                u"Lettrivex jAyfg", 13, angle,
                [&](TArtEffect& e, TFont& font) {
                    font.SetStyle(style);
                    e.SetBlur(60);
                },
                std::string(style == fsUnderline ? "underlined" : "struck out") + " at " + std::to_string(angle) +
                    " degrees");
}

// The text's mask itself: any window of it rasterised on its own holds the
// whole mask's coverage there.
TEST(ArtWindowedEdge, MaskWindowHoldsTheWholeMasksCoverage)
{
    const TString text = u"Lettrivex jAyfg";
    for (const int height : {9, 16, 24})
        for (const int angle : {0, 7, 45, -90, 180}) {
            Drawing d(1, 1, height, angle, [](TArtEffect&, TFont&) {}, 1.0);
            TLogFont log = d.surface.Canvas().Font().LogFont();
            log.Escapement = angle * 10;
            d.surface.Canvas().Font().SetLogFont(log);
            TArtMask whole(&d.engine);
            const TSize full = whole.TextExtent(text);
            whole.Render(text);
            TArtMask window(&d.engine);
            for (int left = 0; left < full.cx; left += 4)
                for (const int top : {0, full.cy / 3}) {
                    window.RenderAt(text, TSize{full.cx - left, full.cy - top}, TPoint{-left, -top});
                    int differing = 0;
                    for (int r = 0; r < window.Height(); ++r)
                        differing += std::memcmp(window.ScanLine(r), whole.ScanLine(top + r) + left,
                                                 std::size_t(window.Width())) != 0;
                    EXPECT_EQ(differing, 0) << height << " px at " << angle << " degrees, window at " << left
                                            << ", " << top << ": rows that differ";
                }
        }
}

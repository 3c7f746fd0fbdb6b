// Stroke, glow and letter spacing in the renderer: off means the drawing of
// before, the band's width and edges, the room the extent makes for them, and
// how they go with the shadow, rotation and mirrors.
#include "engine/ArtFontEx.h"
#include "engine/ArtStrokeGlow.h"
#include "support/RenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {
const TColor Green = RGB(0, 255, 0); // text
const TColor Red = RGB(255, 0, 0);   // stroke
const TColor Blue = RGB(0, 0, 255);  // glow or shadow

void UseFont(FxScene& s, int height, TColor colour = Green)
{
    s.Canvas().Font().SetName(u"Liberation Sans");
    s.Canvas().Font().SetHeight(height);
    s.Canvas().Font().SetColor(colour);
}

void SetStroke(TArtEffect& effect, int width, TColor colour = Red)
{
    effect.Stroke().SetEnabled(true);
    effect.Stroke().SetWidth(width);
    effect.Stroke().SetColor(colour);
}

void SetGlow(TArtEffect& effect, int size, int strength = 100, TColor colour = Blue)
{
    effect.Glow().SetEnabled(true);
    effect.Glow().SetSize(size);
    effect.Glow().SetStrength(strength);
    effect.Glow().SetColor(colour);
}

std::vector<std::uint8_t> Pixels(const TBitmap& bitmap)
{
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.insert(bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + 3 * bitmap.Width());
    return bytes;
}

// Draws `text` with the set-up effect on a black canvas `border` pixels larger
// than the drawing on every side, at (border, border).
struct Drawing {
    FxScene scene;
    TSize extent;
    int border;
    Drawing(const std::function<void(FxScene&)>& setUp, const TString& text, int border = 0, int height = -60)
        : scene(1, 1, clBlack)
        , border(border)
    {
        UseFont(scene, height);
        setUp(scene);
        extent = scene.engine.TextExtent(text);
        MakeCanvasBitmap(scene.surface, extent.cx + 2 * border, extent.cy + 2 * border, clBlack);
        scene.surface.Canvas().Brush().Style = bsClear;
        scene.engine.Random().SetSeed(1234);
        scene.engine.TextOut(border, border, text);
    }
    Bgr At(int x, int y) const { return PixelAt(scene.surface, x, y); }
    int Width() const { return scene.surface.Width(); }
    int Height() const { return scene.surface.Height(); }
};

TEST(ArtStrokeGlow, OffDrawsExactlyAsBefore)
{
    struct Setup {
        const char* name;
        std::function<void(TArtEffect&)> apply;
    };
    const Setup setups[] = {
        {"plain", [](TArtEffect&) {}},
        {"shadow", [](TArtEffect& e) { e.Shadow().SetEnabled(true); e.Shadow().SetOffsetX(-3); }},
        {"everything", [](TArtEffect& e) {
             e.Shadow().SetEnabled(true);
             e.Gradual().SetEnabled(true);
             e.SetNoise(40);
             e.SetSpray(4);
             e.SetOutline(true);
             e.SetBlur(30);
             e.SetAngle(20);
             e.SetHorzMirror(true);
         }},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        const Drawing before([&](FxScene& s) { setup.apply(s.Effect()); }, u"Lj!", 4);
        // Switched on, drawn, then off again; values changed while off.
        const Drawing after(
            [&](FxScene& s) {
                setup.apply(s.Effect());
                SetStroke(s.Effect(), 5);
                SetGlow(s.Effect(), 7);
                s.Effect().SetLetterSpacing(9);
                s.engine.TextOut(0, 0, u"Lj!");
                s.Effect().Stroke().SetEnabled(false);
                s.Effect().Glow().SetEnabled(false);
                s.Effect().SetLetterSpacing(0);
                s.Effect().Stroke().SetWidth(40);
                s.Effect().Glow().SetSize(30);
            },
            u"Lj!", 4);
        EXPECT_EQ(after.extent, before.extent);
        EXPECT_EQ(Pixels(after.scene.surface), Pixels(before.scene.surface));
        EXPECT_EQ(after.scene.engine.TextOrigin(), before.scene.engine.TextOrigin());
        EXPECT_EQ(after.scene.engine.ShadowOrigin(), before.scene.engine.ShadowOrigin());
    }
}

// Across the stem of an "I", red + green is the stroked shape and green the
// glyph: the band on each side is within half a pixel of the width.
TEST(ArtStrokeGlow, BandAroundAStemHasTheWidth)
{
    for (int width : {1, 3, 8, 20}) {
        SCOPED_TRACE(width);
        const Drawing d([&](FxScene& s) { SetStroke(s.Effect(), width); }, u"I", 0, -90);
        const int y = d.Height() / 2;
        double shape = 0, glyph = 0;
        for (int x = 0; x < d.Width(); ++x) {
            shape += (d.At(x, y).r + d.At(x, y).g) / 255.0;
            glyph += d.At(x, y).g / 255.0;
        }
        ASSERT_GT(glyph, 5.0);
        EXPECT_NEAR((shape - glyph) / 2, width, 0.5);
    }
}

// Across the stem of an "I": the stroke's band outside, half out and half
// in, or all inside (over the glyph), and a second band around the first,
// each within half a pixel of its width on each side.
TEST(ArtStrokeGlow, PositionAndSecondBandLieWhereTheySay)
{
    const auto across = [](const Drawing& d) {
        struct {
            double r = 0, g = 0, b = 0;
        } sums;
        const int y = d.Height() / 2;
        for (int x = 0; x < d.Width(); ++x) {
            sums.r += d.At(x, y).r / 255.0;
            sums.g += d.At(x, y).g / 255.0;
            sums.b += d.At(x, y).b / 255.0;
        }
        return sums;
    };
    const double glyph = across(Drawing([](FxScene&) {}, u"I", 0, -200)).g;
    ASSERT_GT(glyph, 5.0);
    const struct {
        const char* name;
        TStrokePosition position;
        int width2;
        double outside, inside, second; // per side
    } cases[] = {
        {"outside", TStrokePosition::Outside, 0, 6, 0, 0},
        {"centre", TStrokePosition::Centre, 0, 3, 3, 0},
        {"inside", TStrokePosition::Inside, 0, 0, 6, 0},
        {"second band", TStrokePosition::Outside, 5, 6, 0, 5},
        {"second band round an inside one", TStrokePosition::Inside, 3, 0, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawing d(
            [&](FxScene& s) {
                SetStroke(s.Effect(), 6);
                TArtDepth depth;
                depth.StrokePosition = c.position;
                depth.Stroke2 = TArtStroke2{c.width2 > 0, Blue, c.width2};
                s.Effect().SetDepth(depth);
            },
            u"I", 0, -200);
        const auto sums = across(d);
        EXPECT_NEAR(sums.r / 2, c.outside + c.inside, 0.5);
        EXPECT_NEAR((glyph - sums.g) / 2, c.inside, 0.5);
        EXPECT_NEAR(sums.b / 2, c.second, 0.5);
        EXPECT_EQ(d.extent.cx, Drawing([](FxScene&) {}, u"I", 0, -200).extent.cx + 2 * int(c.outside + c.second));
    }
}

TEST(ArtStrokeGlow, BandEdgeIsAntiAliasedAndCornersRound)
{
    const Drawing d([](FxScene& s) { SetStroke(s.Effect(), 6); }, u"O", 0, -80);
    int partial = 0;
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) {
            const Bgr p = d.At(x, y);
            if (p.g == 0 && p.r > 0 && p.r < 250)
                ++partial;
        }
    EXPECT_GT(partial, 20) << "intermediate values along the band's outer edge";

    // A filled square: the band's corner is cut round, not square.
    const Drawing square([](FxScene& s) { SetStroke(s.Effect(), 10); }, u"\u25A0", 0, -60);
    int firstRow = -1;
    for (int y = 0; y < square.Height() && firstRow < 0; ++y)
        for (int x = 0; x < square.Width(); ++x)
            if (square.At(x, y).r > 128)
                firstRow = y;
    ASSERT_GE(firstRow, 0);
    int left = -1, right = -1;
    for (int x = 0; x < square.Width(); ++x)
        if (square.At(x, firstRow).r > 128) {
            right = x;
            if (left < 0)
                left = x;
        }
    int widest = 0;
    for (int y = 0; y < square.Height(); ++y) {
        int l = -1, r = -1;
        for (int x = 0; x < square.Width(); ++x)
            if (square.At(x, y).r > 128 || square.At(x, y).g > 128) {
                r = x;
                if (l < 0)
                    l = x;
            }
        widest = std::max(widest, r - l);
    }
    EXPECT_LT(right - left, widest - 10) << "the top row is shorter than the shape by the rounded corners";
}

// The extent grows by stroke + glow on every side, and the drawing stays
// inside it: drawn with a border, nothing lands outside the extent's box.
TEST(ArtStrokeGlow, ExtentMakesRoomForBandAndHalo)
{
    struct Case {
        int stroke, glow, ox, oy, angle;
        bool mirror;
    };
    const Case cases[] = {{4, 0, 0, 0, 0, false}, {0, 9, 0, 0, 0, false}, {5, 8, 3, -4, 0, false},
                          {6, 6, 0, 0, 30, false}, {3, 5, -2, 2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stroke " << c.stroke << ", glow " << c.glow << ", angle " << c.angle);
        const auto setUp = [&](FxScene& s) {
            TArtEffect& e = s.Effect();
            e.SetAngle(c.angle);
            e.SetHorzMirror(c.mirror);
            e.SetVertMirror(c.mirror);
            if (c.ox || c.oy) {
                e.Shadow().SetEnabled(true);
                e.Shadow().SetOffsetX(c.ox);
                e.Shadow().SetOffsetY(c.oy);
                e.Shadow().SetBlur(0);
                e.Shadow().SetColor(RGB(255, 255, 255));
            }
        };
        const Drawing plain(setUp, u"Aj");
        const int border = 12;
        const Drawing d(
            [&](FxScene& s) {
                setUp(s);
                if (c.stroke)
                    SetStroke(s.Effect(), c.stroke);
                if (c.glow)
                    SetGlow(s.Effect(), c.glow);
            },
            u"Aj", border);
        const int around = c.stroke + c.glow;
        EXPECT_EQ(d.extent, (TSize{plain.extent.cx + 2 * around, plain.extent.cy + 2 * around}));
        EXPECT_EQ(d.scene.engine.TextOrigin(),
                  (TPoint{plain.scene.engine.TextOrigin().X + around, plain.scene.engine.TextOrigin().Y + around}));
        int outside = 0, nearEdge = 0;
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width(); ++x) {
                const Bgr p = d.At(x, y);
                const bool lit = p.r || p.g || p.b;
                const bool inBox = x >= border && y >= border && x < border + d.extent.cx && y < border + d.extent.cy;
                outside += lit && !inBox;
                nearEdge += lit && inBox && (x < border + around || y < border + around);
            }
        EXPECT_EQ(outside, 0);
        // (A turned text box has empty corners: only the upright one is sure to be reached.)
        if (c.angle == 0) {
            EXPECT_GT(nearEdge, 0) << "band or halo reaches into the room made for it";
        }
    }
}

TEST(ArtStrokeGlow, GlowLiesUnderTheStrokeAndFadesOutward)
{
    const int width = 4, size = 12;
    const Drawing d(
        [&](FxScene& s) {
            SetStroke(s.Effect(), width);
            SetGlow(s.Effect(), size);
        },
        u"I", 0, -90);
    const int y = d.Height() / 2;
    int stemLeft = -1;
    for (int x = 0; x < d.Width() && stemLeft < 0; ++x)
        if (d.At(x, y).g > 128)
            stemLeft = x;
    ASSERT_GT(stemLeft, width + size);
    EXPECT_EQ(d.At(stemLeft - width / 2, y), (Bgr{0, 0, 255})) << "the band is pure stroke colour";
    int last = 255;
    for (int x = stemLeft - width - 1; x >= 0; --x) {
        const int blue = d.At(x, y).b;
        EXPECT_LE(blue, last) << "column " << x;
        last = blue;
    }
    EXPECT_EQ(d.At(0, y).b, 0);
    EXPECT_GT(d.At(stemLeft - width - 1, y).b, 128);
}

// The stroked shape casts the shadow: the shadow shows beside the band
// where a shadow of the bare glyph could not reach.
TEST(ArtStrokeGlow, StrokedShapeCastsTheShadow)
{
    const auto count = [](bool stroke) {
        const Drawing d(
            [&](FxScene& s) {
                TArtShadow& shadow = s.Effect().Shadow();
                shadow.SetEnabled(true);
                shadow.SetOffsetX(5);
                shadow.SetOffsetY(5);
                shadow.SetBlur(0);
                shadow.SetAlpha(100);
                shadow.SetColor(Blue);
                if (stroke)
                    SetStroke(s.Effect(), 6);
            },
            u"T");
        int blue = 0;
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width(); ++x)
                blue += d.At(x, y).b > 200 && d.At(x, y).r == 0 && d.At(x, y).g == 0;
        return blue;
    };
    EXPECT_GT(count(true), count(false) + 100);
}

// Mirrored text with a stroke is the mirror image of the stroked text: the
// band follows the flipped glyphs.
TEST(ArtStrokeGlow, MirrorsFlipTheStrokedDrawing)
{
    const auto columnSums = [](bool mirror) {
        const Drawing d(
            [&](FxScene& s) {
                s.Effect().SetHorzMirror(mirror);
                SetStroke(s.Effect(), 5);
            },
            u"L7");
        std::vector<double> sums(std::size_t(d.Width()), 0.0);
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width(); ++x)
                sums[std::size_t(x)] += d.At(x, y).r + d.At(x, y).g;
        return sums;
    };
    const std::vector<double> plain = columnSums(false);
    std::vector<double> mirrored = columnSums(true);
    std::reverse(mirrored.begin(), mirrored.end());
    ASSERT_EQ(plain.size(), mirrored.size());
    for (std::size_t x = 0; x < plain.size(); ++x)
        EXPECT_NEAR(mirrored[x], plain[x], 0.02 * 255 * 60 + 255) << "column " << x;
}

// Spacing adds `spacing` pixels after every character to the measured
// extent, unrotated and turned by 90 degrees. Negative spacing takes it from
// between the letters only, so the last letter keeps its whole advance.
TEST(ArtStrokeGlow, SpacingChangesTheExtentByCharactersTimesSpacing)
{
    for (int angle : {0, 90})
        for (int spacing : {1, 7, 100, -3}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << ", spacing " << spacing);
            FxScene s(10, 10, clBlack);
            UseFont(s, -40);
            s.Effect().SetAngle(angle);
            const TSize plain = s.engine.TextExtent(u"ABCD");
            s.Effect().SetLetterSpacing(spacing);
            const TSize spaced = s.engine.TextExtent(u"ABCD");
            const int grown = angle == 0 ? spaced.cx - plain.cx : spaced.cy - plain.cy;
            if (spacing > 0) {
                EXPECT_EQ(grown, 4 * spacing);
            } else {
                // The last letter's own advance, rounded up on the 3x raster.
                EXPECT_GE(grown, 3 * spacing);
                EXPECT_LE(grown, 3 * spacing + 1);
            }
            EXPECT_EQ(angle == 0 ? spaced.cy : spaced.cx, angle == 0 ? plain.cy : plain.cx);
            EXPECT_EQ(s.Canvas().Font().LogFont().CharExtra, 0) << "the canvas font is left as found";
        }
}

// Spaced letters are drawn apart: the gaps between them widen by the
// spacing, and the last letter still ends inside the extent.
TEST(ArtStrokeGlow, SpacingMovesTheLettersApart)
{
    const auto litColumns = [](int spacing) {
        const Drawing d([&](FxScene& s) { s.Effect().SetLetterSpacing(spacing); }, u"II", 6);
        std::vector<int> lit;
        for (int x = 0; x < d.Width(); ++x) {
            int column = 0;
            for (int y = 0; y < d.Height(); ++y)
                column += d.At(x, y).g;
            if (column > 0)
                lit.push_back(x);
        }
        return std::make_pair(lit, d.extent.cx + 6);
    };
    const auto [plain, plainEnd] = litColumns(0);
    ASSERT_FALSE(plain.empty());
    for (int spacing : {12, -4}) {
        SCOPED_TRACE(spacing);
        const auto [spaced, spacedEnd] = litColumns(spacing);
        ASSERT_FALSE(spaced.empty());
        EXPECT_EQ(spaced.front(), plain.front());
        EXPECT_EQ(spaced.back() - plain.back(), spacing) << "the second letter moved by the spacing";
        EXPECT_LT(spaced.back(), spacedEnd) << "the last letter is inside the drawing";
    }
}
} // namespace

// At the most negative spacing the letters overlap, and the wide ones end
// beyond the last: the drawing is as wide as its furthest letter reaches, so
// nothing is cut off at the right.
TEST(ArtStrokeGlow, OverlappingLettersAreNotCutOff)
{
    const Drawing d([](FxScene& s) { s.Effect().SetLetterSpacing(-20); }, u"AVWI", 8, -44);
    int lastLit = -1;
    for (int x = 0; x < d.Width(); ++x)
        for (int y = 0; y < d.Height(); ++y)
            if (d.At(x, y).g > 0)
                lastLit = x;
    const int boxEnd = 8 + d.extent.cx; // first column past the drawing
    EXPECT_LT(lastLit, boxEnd);
    EXPECT_GE(lastLit, boxEnd - 4) << "the furthest letter ends at the drawing's edge";
}

// The engine keeps its last stroke and glow for the same mask and settings;
// any change of either draws exactly what a fresh engine draws.
TEST(ArtStrokeGlow, KeptLayersFollowEveryChange)
{
    struct Change {
        const char* name;
        std::function<void(FxScene&)> apply;
        const char16_t* text;
    };
    const auto base = [](FxScene& s) {
        SetStroke(s.Effect(), 3);
        SetGlow(s.Effect(), 6, 80);
    };
    const Change changes[] = {
        {"same again", [](FxScene&) {}, u"Ab"},
        {"stroke width", [](FxScene& s) { s.Effect().Stroke().SetWidth(5); }, u"Ab"},
        {"stroke off", [](FxScene& s) { s.Effect().Stroke().SetEnabled(false); }, u"Ab"},
        {"glow size", [](FxScene& s) { s.Effect().Glow().SetSize(9); }, u"Ab"},
        {"glow strength", [](FxScene& s) { s.Effect().Glow().SetStrength(40); }, u"Ab"},
        {"colours", [](FxScene& s) { s.Effect().Stroke().SetColor(Blue); s.Effect().Glow().SetColor(Red); }, u"Ab"},
        {"text", [](FxScene&) {}, u"Ac"},
        {"mirror", [](FxScene& s) { s.Effect().SetHorzMirror(true); }, u"Ab"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const Drawing fresh(
            [&](FxScene& s) {
                base(s);
                c.apply(s);
            },
            c.text, 2);
        Drawing kept(base, u"Ab", 2); // keeps the layers of "Ab"
        c.apply(kept.scene);
        MakeCanvasBitmap(kept.scene.surface, fresh.Width(), fresh.Height(), clBlack);
        kept.scene.surface.Canvas().Brush().Style = bsClear;
        kept.scene.engine.Random().SetSeed(1234);
        kept.scene.engine.TextOut(2, 2, c.text);
        EXPECT_EQ(Pixels(kept.scene.surface), Pixels(fresh.scene.surface));
    }
}

// The depth layers are kept the same way: every change of what they are made
// from makes them anew, a change of their colours draws the kept ones.
TEST(ArtStrokeGlow, KeptDepthLayersFollowEveryChange)
{
    struct Change {
        const char* name;
        std::function<void(TArtDepth&)> apply;
        const char16_t* text;
    };
    const auto base = [](TArtDepth& d) {
        d.Bevel.Enabled = true;
        d.Bevel.Size = 4;
        d.InnerGlow.Enabled = true;
        d.InnerShadow.Enabled = true;
    };
    const Change changes[] = {
        {"same again", [](TArtDepth&) {}, u"Ab"},
        {"bevel size", [](TArtDepth& d) { d.Bevel.Size = 6; }, u"Ab"},
        {"light", [](TArtDepth& d) { d.Light.Angle = 30; }, u"Ab"},
        {"inner glow source", [](TArtDepth& d) { d.InnerGlow.FromCentre = true; }, u"Ab"},
        {"colours", [](TArtDepth& d) { d.Bevel.HighlightColor = Red; d.InnerShadow.Color = Blue; }, u"Ab"},
        {"bevel off", [](TArtDepth& d) { d.Bevel.Enabled = false; }, u"Ab"},
        {"text", [](TArtDepth&) {}, u"Ac"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        TArtDepth changed;
        base(changed);
        c.apply(changed);
        const Drawing fresh([&](FxScene& s) { s.Effect().SetDepth(changed); }, c.text, 2);
        TArtDepth first;
        base(first);
        Drawing kept([&](FxScene& s) { s.Effect().SetDepth(first); }, u"Ab", 2); // keeps the layers of "Ab"
        kept.scene.Effect().SetDepth(changed);
        MakeCanvasBitmap(kept.scene.surface, fresh.Width(), fresh.Height(), clBlack);
        kept.scene.surface.Canvas().Brush().Style = bsClear;
        kept.scene.engine.Random().SetSeed(1234);
        kept.scene.engine.TextOut(2, 2, c.text);
        EXPECT_EQ(Pixels(kept.scene.surface), Pixels(fresh.scene.surface));
    }
}

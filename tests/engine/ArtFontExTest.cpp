#include "engine/ArtFontEx.h"
#include "support/RenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
const Bgr Black{0, 0, 0};
const Bgr White{255, 255, 255};

// Grey levels of one channel of a ramp of `length` pixels.
std::vector<int> RampLevels(int length, TColor a, TColor b, bool mirrored)
{
    std::vector<std::uint8_t> ramp(std::size_t(length) * 3, 0xEE);
    BuildGradientRamp(ramp.data(), length, a, b, mirrored);
    std::vector<int> levels;
    for (int i = 0; i < length; ++i)
        levels.push_back(ramp[3 * i]);
    return levels;
}

// The blue channel of every pattern pixel, row by row (the tests use grey).
std::vector<std::vector<int>> PatternLevels(const TBitmap& pattern)
{
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < pattern.Height(); ++y) {
        rows.emplace_back();
        for (int x = 0; x < pattern.Width(); ++x)
            rows.back().push_back(PixelAt(pattern, x, y).b);
    }
    return rows;
}

// Lowest and highest value of every channel byte of a pattern, less `centre`.
std::pair<int, int> OffsetRange(const TBitmap& pattern, int centre)
{
    int lo = 255, hi = -255;
    for (int y = 0; y < pattern.Height(); ++y)
        for (int i = 0; i < pattern.Width() * 3; ++i) {
            lo = std::min(lo, pattern.ScanLine(y)[i] - centre);
            hi = std::max(hi, pattern.ScanLine(y)[i] - centre);
        }
    return {lo, hi};
}

void UseFont(FxScene& s, int height, TColor colour)
{
    s.Canvas().Font().SetName(u"Liberation Sans");
    s.Canvas().Font().SetHeight(height);
    s.Canvas().Font().SetColor(colour);
}

int Coverage(TArtMask& mask, int c, int r)
{
    if (c < 0 || r < 0 || c >= mask.Width() || r >= mask.Height())
        return 0;
    return mask.ScanLine(r)[c];
}

// The most coverage a 3 x 3 block of the raster gives: text never reaches 255.
constexpr int Full = 254;

// One pixel of the blend: S = alpha * 256 / 100, w = (coverage * S) >> 8, and
// each channel moves by floor((s - d) * w / 256); w = 255 copies s.
Bgr Blended(Bgr d, Bgr s, int coverage, int alpha)
{
    const int w = (coverage * int(AlphaScale(std::uint8_t(alpha)))) >> 8;
    if (w == 255)
        return s;
    const auto mix = [w](int dc, int sc) { return dc + (((sc - dc) * w) >> 8); };
    return Bgr{mix(d.b, s.b), mix(d.g, s.g), mix(d.r, s.r)};
}

// What a drawing should show: the text mask at textAt filled per column, over
// the shadow mask at shadowAt, over the background.
struct Layers {
    TArtMask* text = nullptr;
    TPoint textAt{};
    std::function<Bgr(int column)> textColour;
    int textAlpha = 100;
    TArtMask* shadow = nullptr;
    TPoint shadowAt{};
    Bgr shadowColour{};
    int shadowAlpha = 100; // 0 for no shadow
    Bgr background;
};

// Checks every canvas pixel that the text covers fully or not at all against
// the composition; pixels at the text's anti-aliased edges are left alone.
struct Composition {
    int text = 0, shadowOnly = 0, background = 0, wrong = 0;
};
Composition CheckComposition(const TBitmap& canvas, const Layers& l)
{
    Composition seen;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const int t = Coverage(*l.text, x - l.textAt.X, y - l.textAt.Y);
            const int s = Coverage(*l.shadow, x - l.shadowAt.X, y - l.shadowAt.Y);
            if (t != 0 && t != Full)
                continue;
            const Bgr under = Blended(l.background, l.shadowColour, s, l.shadowAlpha);
            const Bgr expected = t == 0 ? under : Blended(under, l.textColour(x - l.textAt.X), t, l.textAlpha);
            ++(t != 0 ? seen.text : s != 0 ? seen.shadowOnly : seen.background);
            if (!(PixelAt(canvas, x, y) == expected) && seen.wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << PixelAt(canvas, x, y) << ", expected "
                              << expected;
        }
    return seen;
}
} // namespace

// --- Gradient ----------------------------------------------------------------

// Entry i = a + i * (b - a) / steps, truncating toward zero: the ramp never reaches b.
TEST(ArtFontExGradient, RampEntries)
{
    struct Case {
        int length;
        TColor a, b;
        bool mirrored;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {1, clWhite, clBlack, false, {255}},
        {2, clWhite, clBlack, false, {255, 128}}, // 255 - 127.5 truncates to 128
        {3, clWhite, clBlack, false, {255, 170, 85}},
        {3, clBlack, clWhite, false, {0, 85, 170}},
        {2, clWhite, clBlack, true, {255, 255}}, // one step, mirrored
        {3, clWhite, clBlack, true, {255, 128, 255}},
        {3, clBlack, clWhite, true, {0, 127, 0}},
        {4, clBlack, clWhite, true, {0, 127, 127, 0}},
        {5, clBlack, clWhite, true, {0, 85, 170, 85, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RampLevels(c.length, c.a, c.b, c.mirrored), c.levels)
            << "length " << c.length << (c.mirrored ? " mirrored" : "");
}

TEST(ArtFontExGradient, RampChannelsAreBlueGreenRed)
{
    std::uint8_t ramp[6];
    BuildGradientRamp(ramp, 2, RGB(0, 100, 200), RGB(200, 100, 0), false);
    EXPECT_EQ(std::vector<int>(ramp, ramp + 6), (std::vector<int>{200, 100, 0, 100, 100, 100}));
}

// White start, black end: each style puts the ramp along its axis, from the
// side its start colour belongs to.
TEST(ArtFontExGradient, PatternByStyle)
{
    struct Case {
        TGradualStyle style;
        int width, height;
        std::vector<std::vector<int>> rows;
    };
    const Case cases[] = {
        {gsLeftToRight, 3, 2, {{255, 170, 85}, {255, 170, 85}}},
        {gsLeftToRight, 2, 1, {{255, 128}}},
        {gsRightToLeft, 3, 1, {{0, 85, 170}}},
        {gsTopToBottom, 2, 3, {{255, 255}, {170, 170}, {85, 85}}},
        {gsBottomToTop, 1, 3, {{0}, {85}, {170}}},
        {gsCenterToLR, 2, 1, {{0, 0}}},
        {gsCenterToLR, 3, 2, {{0, 127, 0}, {0, 127, 0}}},
        {gsCenterToTB, 1, 2, {{0}, {0}}},
        {gsCenterToTB, 2, 3, {{0, 0}, {127, 127}, {0, 0}}},
    };
    for (const Case& c : cases) {
        FxScene s(4, 4, clBlack);
        FillMask(s.engine.Mask(), c.width, c.height);
        TArtGradual& gradual = s.Effect().Gradual();
        gradual.SetEnabled(true);
        gradual.SetStyle(c.style);
        s.engine.MakeGradient();
        EXPECT_EQ(PatternLevels(s.Pattern()), c.rows) << "style " << int(c.style) << ", " << c.width << " x " << c.height;
    }
}

// Laid over the ink only, the gradient holds the whole pattern's pixels
// wherever the ink reaches along each row (from its first to its last
// covered pixel), for either axis.
TEST(ArtFontExGradient, OverTheInkMatchesTheWholePattern)
{
    for (const TGradualStyle style : {gsLeftToRight, gsTopToBottom, gsCenterToLR}) {
        FxScene s(4, 4, clBlack);
        FillMask(s.engine.Mask(), 9, 4, {{0, 0, 5, 0, 0, 0, 9, 0, 0}, {}, {7}, {0, 0, 0, 0, 0, 0, 0, 0, 3}});
        TArtGradual& gradual = s.Effect().Gradual();
        gradual.SetEnabled(true);
        gradual.SetStyle(style);
        gradual.SetStartColor(RGB(10, 200, 30));
        gradual.SetEndColor(RGB(250, 0, 90));
        s.engine.MakeGradient();
        std::vector<std::vector<Bgr>> wholePixels(4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                wholePixels[std::size_t(y)].push_back(PixelAt(s.Pattern(), x, y));
        s.Pattern().SetSize(0, 0);
        s.engine.MakeGradient(&s.engine.Mask());
        const std::pair<int, int> spans[] = {{2, 6}, {1, 0}, {0, 0}, {8, 8}};
        for (int y = 0; y < 4; ++y)
            for (int x = spans[y].first; x <= spans[y].second; ++x)
                EXPECT_EQ(PixelAt(s.Pattern(), x, y), wholePixels[std::size_t(y)][std::size_t(x)])
                    << "style " << int(style) << " pixel " << x << "," << y;
    }
}

// A one-pixel extent has one ramp entry: colour a of the style.
TEST(ArtFontExGradient, OnePixelExtentIsColourA)
{
    const TColor start = RGB(10, 20, 30);
    const TColor end = RGB(200, 150, 100);
    const std::pair<TGradualStyle, TColor> cases[] = {
        {gsLeftToRight, start}, {gsRightToLeft, end}, {gsTopToBottom, start},
        {gsBottomToTop, end},   {gsCenterToLR, end},  {gsCenterToTB, end},
    };
    for (auto [style, expected] : cases) {
        FxScene s(4, 4, clBlack);
        FillMask(s.engine.Mask(), 1, 1);
        TArtGradual& gradual = s.Effect().Gradual();
        gradual.SetEnabled(true);
        gradual.SetStyle(style);
        gradual.SetStartColor(start);
        gradual.SetEndColor(end);
        s.engine.MakeGradient();
        ASSERT_EQ(s.Pattern().Width(), 1);
        ASSERT_EQ(s.Pattern().Height(), 1);
        EXPECT_EQ(PixelAt(s.Pattern(), 0, 0), ToBgr(expected)) << "style " << int(style);
    }
}

TEST(ArtFontExGradient, SystemColoursAreResolved)
{
    FxScene s(4, 4, clBlack);
    FillMask(s.engine.Mask(), 1, 1);
    s.Effect().Gradual().SetEnabled(true);
    s.Effect().Gradual().SetStartColor(clBtnFace);
    s.engine.MakeGradient();
    EXPECT_EQ(PixelAt(s.Pattern(), 0, 0), ToBgr(clBtnFace));
}

// --- Noise -------------------------------------------------------------------

// The offset is Random(n) - n / 2: it lies in -(n / 2) .. n - 1 - (n / 2),
// for the noise fill and for noise added to a pattern alike.
TEST(ArtFontExNoise, OffsetRange)
{
    struct Case {
        int n, lo, hi;
    };
    const Case cases[] = {{255, -127, 127}, {100, -50, 49}, {2, -1, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        FxScene fill(4, 4, clBlack);
        fill.engine.Random().SetSeed(20240601u);
        UseFont(fill, -10, RGB(128, 128, 128));
        FillMask(fill.engine.Mask(), 64, 64);
        fill.Effect().SetNoise(c.n);
        fill.engine.MakeNoise();
        EXPECT_EQ(OffsetRange(fill.Pattern(), 128), std::make_pair(c.lo, c.hi)) << "MakeNoise";

        FxScene added(4, 4, clBlack);
        added.engine.Random().SetSeed(fill.engine.Random().Seed()); // the sequence goes on
        added.Pattern().Canvas().Brush().Color = RGB(128, 128, 128);
        added.Pattern().SetSize(64, 64);
        added.engine.AddNoise(std::uint8_t(c.n));
        EXPECT_EQ(OffsetRange(added.Pattern(), 128), std::make_pair(c.lo, c.hi)) << "AddNoise";
    }
}

TEST(ArtFontExNoise, ChannelsClampToByteRange)
{
    FxScene s(4, 4, clBlack);
    s.engine.Random().SetSeed(99u);
    UseFont(s, -10, RGB(250, 5, 128));
    FillMask(s.engine.Mask(), 64, 64);
    s.Effect().SetNoise(255);
    s.engine.MakeNoise();
    int redMax = 0, greenMin = 255;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            redMax = std::max(redMax, PixelAt(s.Pattern(), x, y).r);
            greenMin = std::min(greenMin, PixelAt(s.Pattern(), x, y).g);
        }
    EXPECT_EQ(redMax, 255);
    EXPECT_EQ(greenMin, 0);
}

// Noise 1 changes no value, yet every pixel still draws three values; the row
// padding (a 3-pixel row is 9 bytes, stored in 12) draws none.
TEST(ArtFontExNoise, NoiseOfOneChangesNothingButStillDraws)
{
    const std::uint32_t seed = 4242u;
    FxScene s(4, 4, clBlack);
    UseFont(s, -10, RGB(12, 34, 56));
    FillMask(s.engine.Mask(), 3, 2);
    s.Effect().SetNoise(1);
    s.engine.Random().SetSeed(seed);
    s.engine.MakeNoise();
    EXPECT_EQ(s.engine.Random().Seed(), SeedAfter(seed, 3 * 3 * 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(s.Pattern(), x, y), (Bgr{56, 34, 12})) << x << ", " << y;

    s.Effect().Gradual().SetEnabled(true); // some pattern that is not uniform
    s.engine.MakeGradient();
    const auto before = PatternLevels(s.Pattern());
    s.engine.Random().SetSeed(seed);
    s.engine.AddNoise(1);
    EXPECT_EQ(s.engine.Random().Seed(), SeedAfter(seed, 3 * 3 * 2));
    EXPECT_EQ(PatternLevels(s.Pattern()), before);
}

// The noise fill draws red, green, blue for each pixel; added noise draws per
// byte in memory order, blue first. Both go row by row from the top-left.
TEST(ArtFontExNoise, DrawOrder)
{
    const std::uint32_t seed = 777u;
    TRandom random(seed);
    std::vector<int> draws;
    for (int i = 0; i < 12; ++i)
        draws.push_back(random.Random(255) - 127);
    ASSERT_NE(draws[0], draws[2]) << "the seed must tell red from blue";

    FxScene fill(4, 4, clBlack);
    UseFont(fill, -10, RGB(128, 128, 128));
    FillMask(fill.engine.Mask(), 2, 2);
    fill.Effect().SetNoise(255);
    fill.engine.Random().SetSeed(seed);
    fill.engine.MakeNoise();
    const TPoint order[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        const int* d = &draws[3 * k];
        EXPECT_EQ(PixelAt(fill.Pattern(), order[k].X, order[k].Y), (Bgr{128 + d[2], 128 + d[1], 128 + d[0]}))
            << "MakeNoise pixel " << k;
    }

    FxScene added(4, 4, clBlack);
    added.Pattern().Canvas().Brush().Color = RGB(128, 128, 128);
    added.Pattern().SetSize(2, 2);
    added.engine.Random().SetSeed(seed);
    added.engine.AddNoise(255);
    for (int k = 0; k < 4; ++k) {
        const int* d = &draws[3 * k];
        EXPECT_EQ(PixelAt(added.Pattern(), order[k].X, order[k].Y), (Bgr{128 + d[0], 128 + d[1], 128 + d[2]}))
            << "AddNoise pixel " << k;
    }
}

// Within one TextOut the spray draws three values per pixel first, then the
// noise fill three more.
TEST(ArtFontExNoise, SprayDrawsBeforeTheNoiseFill)
{
    FxScene s(120, 60, clBlack);
    UseFont(s, -30, RGB(128, 128, 128));
    s.Effect().SetSpray(4);
    s.Effect().SetNoise(255);
    const std::uint32_t seed = 31337u;
    s.engine.Random().SetSeed(seed);
    s.engine.TextOut(0, 0, u"Ab");
    const std::uint64_t pixels = std::uint64_t(s.engine.Mask().Width()) * s.engine.Mask().Height();
    ASSERT_GT(pixels, 0u);
    EXPECT_EQ(s.engine.Random().Seed(), SeedAfter(seed, 6 * pixels));

    // The noise is worked out where the text has coverage (the only pixels
    // the blend shows): the first well covered pixel in reading order shows
    // its draws on the black canvas, weighted by its coverage.
    TArtMask& mask = s.engine.Mask();
    int x = 0, y = 0;
    while (y < mask.Height() && mask.ScanLine(y)[x] < 200)
        if (++x == mask.Width())
            x = 0, ++y;
    ASSERT_LT(y, mask.Height());
    const int coverage = mask.ScanLine(y)[x];
    TRandom noise(SeedAfter(seed, 3 * pixels + 3 * (std::uint64_t(y) * mask.Width() + x)));
    const auto shown = [&](int offset) { return std::uint8_t(((128 + offset) * coverage) >> 8); };
    const int red = noise.Random(255) - 127, green = noise.Random(255) - 127, blue = noise.Random(255) - 127;
    EXPECT_EQ(PixelAt(s.surface, x, y), (Bgr{shown(blue), shown(green), shown(red)}));
}

// --- Fill choice ---------------------------------------------------------------

// The first usable fill wins: texture with a picture, gradient, noise, the
// font colour. Noise 1 keeps colours exact, so the draws tell whether noise ran.
TEST(ArtFontExFill, FirstUsableFillWins)
{
    const TColor fontColour = RGB(200, 0, 0);
    const Bgr textureColour{0, 180, 0};
    const Bgr gradientColour{170, 0, 0};
    struct Case {
        const char* name;
        bool texture, picture, gradient;
        int noise;
        Bgr expected;
        int drawsPerPixel;
    };
    const Case cases[] = {
        {"texture with picture", true, true, false, 0, textureColour, 0},
        {"texture without picture falls to the gradient", true, false, true, 0, gradientColour, 0},
        {"texture beats gradient", true, true, true, 0, textureColour, 0},
        {"texture beats noise, which is added to it", true, true, false, 1, textureColour, 3},
        {"gradient beats noise, which is added to it", false, false, true, 1, gradientColour, 3},
        {"noise only", false, false, false, 1, ToBgr(fontColour), 3},
        {"picture of a disabled texture is ignored", false, true, false, 0, ToBgr(fontColour), 0},
        {"nothing: the font colour", false, false, false, 0, ToBgr(fontColour), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FxScene s(80, 60, clBlack);
        UseFont(s, -40, fontColour);
        TArtEffect& effect = s.Effect();
        effect.Texture().SetEnabled(c.texture);
        if (c.picture)
            effect.Texture().Picture().SetGraphic(MakeGraphic(SolidImage(8, 8, 0xFF00B400)));
        effect.Gradual().SetEnabled(c.gradient);
        effect.Gradual().SetStartColor(RGB(0, 0, 170)); // one colour end to end
        effect.Gradual().SetEndColor(RGB(0, 0, 170));
        effect.SetNoise(c.noise);

        s.engine.Random().SetSeed(5u);
        s.engine.TextOut(0, 0, u"L");
        TArtMask& mask = s.engine.Mask();
        const Composition seen =
            CheckComposition(s.surface, {.text = &mask, .textColour = [&](int) { return c.expected; }, .shadow = &mask,
                                         .shadowAlpha = 0, .background = Black});
        EXPECT_GT(seen.text, 20);
        EXPECT_EQ(seen.wrong, 0);
        EXPECT_EQ(s.engine.Random().Seed(),
                  SeedAfter(5u, std::uint64_t(c.drawsPerPixel) * mask.Width() * mask.Height()));
    }
}

// The pattern starts as the text colour under the picture; only a stretched
// icon is composed over the pattern canvas's own font colour (window text).
TEST(ArtFontExFill, TextureModesAndIconTransparency)
{
    const TColor textColour = RGB(200, 0, 0);
    const Bgr T = ToBgr(textColour);
    const Bgr G{0, 180, 0};
    const Bgr W = ToBgr(clWindowText);
    const Bgr Any{-1, -1, -1};
    ASSERT_NE(W, T);
    ASSERT_NE(W, G);
    QImage icon = SolidImage(4, 4, 0x00000000); // left half green, right half transparent
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            icon.setPixel(x, y, 0xFF00B400);
    struct Case {
        int mode;
        std::vector<Bgr> row; // pattern row 1, 8 pixels
    };
    const Case cases[] = {
        {tmTiled, {G, G, T, T, G, G, T, T}},
        {tmStretched, {G, G, G, Any, Any, W, W, W}}, // smoothed where the halves meet
        {tmCenter, {T, T, G, G, T, T, T, T}},
        {tmNormal, {G, G, T, T, T, T, T, T}},
        {9, {T, T, T, T, T, T, T, T}},
    };
    for (const Case& c : cases) {
        FxScene s(4, 4, clBlack);
        UseFont(s, -10, textColour);
        FillMask(s.engine.Mask(), 8, 4);
        TArtTexture& texture = s.Effect().Texture();
        texture.SetEnabled(true);
        texture.SetMode(c.mode);
        texture.Picture().SetGraphic(MakeGraphic(icon, true));
        s.engine.MakeTexture();
        for (int x = 0; x < 8; ++x)
            if (!(c.row[x] == Any)) {
                EXPECT_EQ(PixelAt(s.Pattern(), x, 1), c.row[x]) << "mode " << c.mode << ", column " << x;
            }
    }
}

// --- Shadow and placement ------------------------------------------------------

// The shadow lies at (ox, oy) from the text; together they fill the box
// TextExtent reports, whose top-left is the drawing position.
TEST(ArtFontExShadow, OriginsExtentAndPixels)
{
    struct Case {
        bool enabled;
        int ox, oy;
        TPoint shadowOrigin, textOrigin;
    };
    const Case cases[] = {
        {true, 2, 2, {2, 2}, {0, 0}},   {true, -3, 2, {0, 2}, {3, 0}}, {true, 0, 0, {0, 0}, {0, 0}},
        {true, 4, -5, {4, 0}, {0, 5}},  {false, -3, 2, {0, 0}, {0, 0}},
    };
    const TPoint at{7, 5};
    const Bgr shadowColour{0, 0, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.enabled ? "" : "disabled ") << c.ox << ", " << c.oy);
        FxScene s(140, 80, clBlack);
        UseFont(s, -40, clWhite);
        TArtShadow& shadow = s.Effect().Shadow();
        const TSize plain = s.engine.TextExtent(u"Lj");
        shadow.SetEnabled(c.enabled);
        shadow.SetOffsetX(c.ox);
        shadow.SetOffsetY(c.oy);
        shadow.SetBlur(0);
        shadow.SetAlpha(100);
        shadow.SetColor(RGB(200, 0, 0));
        EXPECT_EQ(s.engine.ShadowOrigin(), c.shadowOrigin);
        EXPECT_EQ(s.engine.TextOrigin(), c.textOrigin);
        const TSize grown = c.enabled ? TSize{plain.cx + std::abs(c.ox), plain.cy + std::abs(c.oy)} : plain;
        EXPECT_EQ(s.engine.TextExtent(u"Lj"), grown);

        s.engine.TextOut(at.X, at.Y, u"Lj");
        TArtMask& mask = s.engine.Mask();
        EXPECT_EQ((TSize{mask.Width(), mask.Height()}), plain) << "the mask holds the text alone";
        // With the shadow off there is nothing to see but text, so look for
        // it where an enabled shadow would be: there must be none.
        const TPoint textAt{at.X + c.textOrigin.X, at.Y + c.textOrigin.Y};
        const TPoint shadowAt{at.X + c.textOrigin.X + c.ox, at.Y + c.textOrigin.Y + c.oy};
        const Composition seen = CheckComposition(
            s.surface, {.text = &mask, .textAt = textAt, .textColour = [](int) { return White; }, .shadow = &mask,
                        .shadowAt = shadowAt, .shadowColour = shadowColour, .shadowAlpha = c.enabled ? 100 : 0,
                        .background = Black});
        EXPECT_EQ(seen.wrong, 0);
        EXPECT_GT(seen.text, 50);
        if (c.enabled && (c.ox != 0 || c.oy != 0)) {
            EXPECT_GT(seen.shadowOnly, 10);
        }
    }
}

// The shadow's alpha is effect alpha x shadow alpha / 100, truncated: white
// over black at full coverage then gives the blend of that alpha.
TEST(ArtFontExShadow, AlphaIsTheProductOfBothAlphas)
{
    struct Case {
        int effectAlpha, shadowAlpha;
        int expected; // full coverage is 254: 35 -> S 89, w 88 -> 87; 10 -> S 25, w 24 -> 23; 100 -> w 254 -> 253
    };
    // Percentages above 100 count as 100 on both sides: 150 x 70 is 70 (-> w 177 -> 176).
    const Case cases[] = {{50, 70, 87},   {33, 33, 23},   {100, 100, 253}, {100, 0, 0},
                          {150, 70, 176}, {70, 150, 176}, {255, 255, 253}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effectAlpha << " x " << c.shadowAlpha);
        FxScene s(100, 70, clBlack);
        UseFont(s, -40, RGB(0, 0, 255));
        s.Effect().SetAlpha(c.effectAlpha);
        TArtShadow& shadow = s.Effect().Shadow();
        shadow.SetEnabled(true);
        shadow.SetOffsetX(6);
        shadow.SetOffsetY(0);
        shadow.SetBlur(0);
        shadow.SetAlpha(c.shadowAlpha);
        shadow.SetColor(clWhite);
        s.engine.TextOut(0, 0, u"L");
        TArtMask& mask = s.engine.Mask();
        const int e = c.expected;
        int shadowOnly = 0;
        for (int y = 0; y < mask.Height(); ++y)
            for (int x = 0; x < s.surface.Width(); ++x)
                if (Coverage(mask, x, y) == 0 && Coverage(mask, x - 6, y) == Full) {
                    ++shadowOnly;
                    EXPECT_EQ(PixelAt(s.surface, x, y), (Bgr{e, e, e})) << x << ", " << y;
                }
        EXPECT_GT(shadowOnly, 10);
    }
}

// The text blur runs after the shadow is drawn: the shadow keeps the sharp
// mask, the text is blended through the blurred one.
TEST(ArtFontExShadow, TextBlurLeavesTheShadowSharp)
{
    FxScene s(120, 70, clBlack);
    UseFont(s, -40, clWhite);
    TArtShadow& shadow = s.Effect().Shadow();
    shadow.SetEnabled(true);
    shadow.SetOffsetX(5);
    shadow.SetOffsetY(3);
    shadow.SetBlur(0);
    shadow.SetAlpha(100);
    shadow.SetColor(RGB(200, 0, 0));
    s.engine.TextOut(0, 0, u"Lo");
    TArtMask sharp(&s.engine);
    sharp.Assign(&s.engine.Mask());

    MakeCanvasBitmap(s.surface, 120, 70, clBlack);
    s.Canvas().Brush().Style = bsClear;
    s.Effect().SetBlur(100);
    s.engine.TextOut(0, 0, u"Lo");
    TArtMask& blurred = s.engine.Mask();
    ASSERT_NE(MaskRows(blurred), MaskRows(sharp));
    const Composition seen = CheckComposition(
        s.surface, {.text = &blurred, .textColour = [](int) { return White; }, .shadow = &sharp,
                    .shadowAt = {5, 3}, .shadowColour = Bgr{0, 0, 200}, .background = Black});
    EXPECT_EQ(seen.wrong, 0);
    EXPECT_GT(seen.shadowOnly, 10);
}

// --- Guards and restoration ------------------------------------------------------

// Empty text or no canvas: no pixel, no mask, no draw from the generator,
// even with spray, noise and a shadow switched on.
TEST(ArtFontExTextOut, NothingToDrawChangesNothing)
{
    FxScene s(40, 30, RGB(10, 20, 30));
    UseFont(s, -20, clWhite);
    s.Canvas().Brush().Style = bsSolid;
    TArtEffect& effect = s.Effect();
    effect.SetSpray(5);
    effect.SetNoise(200);
    effect.Shadow().SetEnabled(true);
    effect.SetAngle(30);
    const QImage before = s.surface.Image().copy();
    const TLogFont font = s.Canvas().Font().LogFont();
    s.engine.Random().SetSeed(123u);
    s.engine.TextOut(3, 3, u"");
    EXPECT_TRUE(s.surface.Image() == before);
    EXPECT_EQ(s.engine.Random().Seed(), 123u);
    EXPECT_EQ(s.engine.Mask().Width(), 0);
    EXPECT_EQ(s.Canvas().Font().LogFont(), font);
    EXPECT_EQ(s.Canvas().Brush().Style, bsSolid);

    TArtFontEx detached(nullptr);
    detached.Effect().Assign(&effect);
    detached.Random().SetSeed(123u);
    detached.TextOut(3, 3, u"Lettrivex");
    EXPECT_EQ(detached.Random().Seed(), 123u);
    EXPECT_EQ(detached.Mask().Width(), 0);

    // The pattern builders are public: without a canvas they draw nothing.
    detached.MakeNoise();
    detached.MakeGradient();
    detached.MakeTexture();
    EXPECT_EQ(detached.Random().Seed(), 123u);
    EXPECT_EQ(detached.Blend().Pattern().Width(), 0);
}

// A rotated drawing uses a temporary escapement of Angle x 10 and gives the
// canvas its font back; the shadow's clear brush is undone.
TEST(ArtFontExTextOut, RotationUsesATemporaryFontAndRestoresFontAndBrush)
{
    FxScene s(200, 200, clBlack);
    UseFont(s, -30, RGB(1, 2, 3));
    s.Canvas().Brush().Style = bsSolid;
    s.Effect().Shadow().SetEnabled(true);
    s.Effect().SetAngle(30);
    const TLogFont before = s.Canvas().Font().LogFont();
    const TSize rotatedExtent = s.engine.TextExtent(u"Lettrivex");
    EXPECT_EQ(s.Canvas().Font().LogFont(), before) << "TextExtent restores the font too";

    std::vector<int> escapements;
    s.Canvas().Font().OnChange.Code = [&](TObject*) { escapements.push_back(s.Canvas().Font().LogFont().Escapement); };
    s.engine.TextOut(0, 0, u"Lettrivex");
    s.Canvas().Font().OnChange = {};

    EXPECT_EQ(escapements, (std::vector<int>{300, 0}));
    EXPECT_EQ(s.Canvas().Font().LogFont(), before);
    EXPECT_EQ(s.Canvas().Font().Color(), RGB(1, 2, 3));
    EXPECT_EQ(s.Canvas().Brush().Style, bsSolid);
    // The mask was drawn in the rotated font: it has the rotated box.
    const TArtShadow& shadow = s.Effect().Shadow();
    EXPECT_EQ((TSize{s.engine.Mask().Width() + std::abs(int(shadow.OffsetX())),
                     s.engine.Mask().Height() + std::abs(int(shadow.OffsetY()))}),
              rotatedExtent);
    s.Effect().SetAngle(0);
    EXPECT_LT(s.engine.TextExtent(u"Lettrivex").cy, rotatedExtent.cy / 2);
}

// The drawing does not depend on how much of it the canvas shows: a canvas
// that shows only part of it gets exactly those pixels of the whole drawing.
TEST(ArtFontExTextOut, PartlyVisibleDrawingIsACropOfTheWhole)
{
    QImage tile = SolidImage(5, 3, 0xFF3060C0);
    tile.setPixel(0, 0, 0xFFFFFF00);
    tile.setPixel(4, 2, 0x80FF0000);
    struct Case {
        const char* name;
        std::function<void(TArtEffect&)> configure;
    };
    const Case cases[] = {
        {"blurred shadow, outline, text blur, centre gradient",
         [](TArtEffect& e) {
             e.Shadow().SetEnabled(true);
             e.SetOutline(true);
             e.SetBlur(30);
             e.Gradual().SetEnabled(true);
             e.Gradual().SetStyle(gsCenterToLR);
         }},
        {"mirrors, vertical gradient, shadow up and left",
         [](TArtEffect& e) {
             e.SetHorzMirror(true);
             e.SetVertMirror(true);
             e.Gradual().SetEnabled(true);
             e.Gradual().SetStyle(gsTopToBottom);
             e.Shadow().SetEnabled(true);
             e.Shadow().SetOffsetX(-3);
             e.Shadow().SetOffsetY(-2);
         }},
        {"tiled texture, rotated",
         [&](TArtEffect& e) {
             e.Texture().SetEnabled(true);
             e.Texture().Picture().SetGraphic(MakeGraphic(tile));
             e.SetAngle(30);
         }},
        {"stretched texture",
         [&](TArtEffect& e) {
             e.Texture().SetEnabled(true);
             e.Texture().SetMode(tmStretched);
             e.Texture().Picture().SetGraphic(MakeGraphic(tile));
         }},
    };
    const TPoint at{-45, -6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FxScene whole(300, 200, RGB(250, 240, 230));
        FxScene part(60, 30, RGB(250, 240, 230));
        for (FxScene* s : {&whole, &part}) {
            UseFont(*s, -44, RGB(20, 40, 60));
            c.configure(s->Effect());
            s->engine.TextOut(at.X, at.Y, u"Lettrivex");
        }
        const TSize extent = whole.engine.TextExtent(u"Lettrivex");
        ASSERT_LE(at.X + extent.cx, whole.surface.Width());
        ASSERT_LE(at.Y + extent.cy, whole.surface.Height());
        EXPECT_TRUE(part.surface.Image() == whole.surface.Image().copy(0, 0, 60, 30));
    }
}

// --- End to end ------------------------------------------------------------------

// Real text with a default shadow (blurred, 70 %) and a red-to-blue gradient on
// white: fully covered text pixels carry the gradient's colour for their
// column, the shadow darkens only where the text is absent, and everything
// outside both stays white.
TEST(ArtFontExTextOut, LettrivexWithShadowAndGradient)
{
    FxScene s(240, 80, clWhite);
    UseFont(s, -44, clBlack);
    TArtEffect& effect = s.Effect();
    effect.Shadow().SetEnabled(true); // offset 2, 2; blur 80; alpha 70; colour 0x333333
    effect.Gradual().SetEnabled(true);
    effect.Gradual().SetStartColor(RGB(220, 0, 0));
    effect.Gradual().SetEndColor(RGB(0, 0, 220));
    const TPoint at{10, 8};
    const TSize extent = s.engine.TextExtent(u"Lettrivex");
    ASSERT_LE(at.X + extent.cx, s.surface.Width());
    ASSERT_LE(at.Y + extent.cy, s.surface.Height());

    s.engine.TextOut(at.X, at.Y, u"Lettrivex");

    TArtMask& text = s.engine.Mask();
    TArtMask shadow(&s.engine);
    shadow.Assign(&text);
    shadow.Blur(effect.Shadow().Blur());
    std::vector<std::uint8_t> ramp(std::size_t(text.Width()) * 3);
    BuildGradientRamp(ramp.data(), text.Width(), RGB(220, 0, 0), RGB(0, 0, 220), false);
    const auto gradient = [&](int column) {
        return Bgr{ramp[3 * column], ramp[3 * column + 1], ramp[3 * column + 2]};
    };
    const TPoint shadowAt{at.X + 2, at.Y + 2};
    const Composition seen =
        CheckComposition(s.surface, {.text = &text, .textAt = at, .textColour = gradient, .shadow = &shadow,
                                     .shadowAt = shadowAt, .shadowColour = ToBgr(0x333333), .shadowAlpha = 70,
                                     .background = White});
    EXPECT_EQ(seen.wrong, 0);
    EXPECT_GT(seen.text, 300);
    EXPECT_GT(seen.background, 5000);

    // The stem of the "L" (the first column the text covers fully somewhere):
    // one gradient colour down its length, and grey shadow just right of it.
    int stem = -1;
    for (int c = 0; c < text.Width() && stem < 0; ++c)
        for (int r = 0; r < text.Height(); ++r)
            if (Coverage(text, c, r) == Full) {
                stem = c;
                break;
            }
    ASSERT_GE(stem, 0);
    int stemPixels = 0;
    for (int r = 0; r < text.Height(); ++r)
        if (Coverage(text, stem, r) == Full) {
            ++stemPixels;
            // Coverage 254 leaves at most 2 levels to what lies beneath.
            const Bgr p = PixelAt(s.surface, at.X + stem, at.Y + r);
            const Bgr g = gradient(stem);
            EXPECT_LE(std::max({std::abs(p.b - g.b), std::abs(p.g - g.g), std::abs(p.r - g.r)}), 2)
                << "row " << r << ": " << p << " against " << g;
        }
    EXPECT_GT(stemPixels, 20) << "the stem runs most of the cap height";
    int shadowed = 0;
    for (int r = 0; r < text.Height(); ++r)
        for (int c = stem; c < stem + 12; ++c) {
            const Bgr p = PixelAt(s.surface, at.X + c, at.Y + r);
            if (Coverage(text, c, r) == 0 && p.r < 255 && p.r == p.g && p.g == p.b)
                ++shadowed;
        }
    EXPECT_GT(shadowed, 20) << "the stem's shadow shows grey to its right";
}

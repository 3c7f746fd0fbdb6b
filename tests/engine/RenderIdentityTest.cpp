// The engine's pixels, byte for byte, on a table of scenes: every effect,
// rotations, mirrors, clipping, textures, spray and noise, scaled drawing.
// The expected values are checksums of the images (and of the generator's
// state after the render) made by the engine before its fast paths existed,
// so a change that moves one pixel or one random draw fails here.
//
// The checksums hold for the fonts and Qt of the build machine (Debian 12,
// fonts-liberation2); the run prints every scene's value so a deliberate
// change of the drawing can be re-pinned in one step.
#include "support/RenderFixture.h"

#include "engine/ArtParallel.h"
#include "engine/ArtStrokeGlowParams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// 64-bit FNV-1a over the visible bytes of every row (not the row padding).
std::uint64_t PixelChecksum(const TBitmap& bitmap)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (int r = 0; r < bitmap.Height(); ++r) {
        const std::uint8_t* row = bitmap.ScanLine(r);
        for (int i = 0; i < bitmap.Width() * 3; ++i) {
            h ^= row[i];
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

QImage SmallTile()
{
    QImage tile = SolidImage(7, 5, 0xFF3060C0);
    tile.setPixel(0, 0, 0xFFFFFF00);
    tile.setPixel(6, 4, 0x80FF0000);
    tile.setPixel(3, 2, 0xFF10F020);
    return tile;
}

void AllEffects(TArtEffect& e)
{
    e.Shadow().SetEnabled(true);
    e.Shadow().SetBlur(80);
    e.Shadow().SetAlpha(70);
    e.Gradual().SetEnabled(true);
    e.SetNoise(60);
    e.SetSpray(10);
    e.SetOutline(true);
    e.SetBlur(30);
}

struct Scene {
    const char* name;
    const char16_t* text;
    int fontHeight;
    TSize canvas;
    TPoint at;
    std::function<void(TArtEffect&)> configure;
    double scale = 1.0;
    bool opaqueBrush = false;
    std::int64_t rasterBudget = TArtFontEx::DefaultWholeRasterBudget;
    std::uint64_t pixels = 0; // pinned checksum of the canvas
    std::uint32_t seedAfter = 0; // pinned generator state after the render
};

} // namespace

TEST(RenderIdentity, EveryScenePixelForPixel)
{
    const auto none = [](TArtEffect&) {};
    Scene scenes[] = {
        {"plain", u"Lettrivex", -44, {260, 70}, {4, 2}, none, 1.0, false, TArtFontEx::DefaultWholeRasterBudget,
         0x9fd3e8530033763bull, 20261216u},
        {"plain, opaque brush", u"Lettrivex", -44, {260, 70}, {4, 2}, none, 1.0, true,
         TArtFontEx::DefaultWholeRasterBudget, 0x17b145f48229199dull, 20261216u},
        {"every effect", u"Lettrivex", -44, {270, 80}, {4, 2}, AllEffects, 1.0, false,
         TArtFontEx::DefaultWholeRasterBudget, 0xf7fe51a62ffa2f42ull, 4289381240u},
        {"every effect, rotated 30", u"Lettrivex", -44, {300, 200}, {4, 2},
         [](TArtEffect& e) { AllEffects(e); e.SetAngle(30); }, 1.0, false, TArtFontEx::DefaultWholeRasterBudget,
         0xdbe5fbb638bfeaa7ull, 2669601104u},
        {"spray and noise, rotated 200", u"Lettrivex", -30, {300, 200}, {0, 0},
         [](TArtEffect& e) { e.SetSpray(6); e.SetNoise(90); e.SetAngle(200); }, 1.0, false,
         TArtFontEx::DefaultWholeRasterBudget, 0x58f76b9fe3b6e5e1ull, 4206935600u},
        {"noise alone, sparse ink", u"- . -", -40, {200, 70}, {3, 1}, [](TArtEffect& e) { e.SetNoise(50); }, 1.0,
         false, TArtFontEx::DefaultWholeRasterBudget, 0x3f58420506265269ull, 3396361112u},
        {"spray alone, sparse ink", u"_ ' _", -40, {200, 70}, {3, 1}, [](TArtEffect& e) { e.SetSpray(4); }, 1.0,
         false, TArtFontEx::DefaultWholeRasterBudget, 0x94723b93d8db1b09ull, 4045213838u},
        {"mirrored, vertical gradient, shadow up-left", u"Lettrivex", -44, {270, 80}, {8, 6},
         [](TArtEffect& e) {
             e.SetHorzMirror(true);
             e.SetVertMirror(true);
             e.Gradual().SetEnabled(true);
             e.Gradual().SetStyle(gsCenterToTB);
             e.Shadow().SetEnabled(true);
             e.Shadow().SetOffsetX(-3);
             e.Shadow().SetOffsetY(-2);
             e.SetNoise(20);
         },
         1.0, false, TArtFontEx::DefaultWholeRasterBudget, 0x699810482fac88a8ull, 3430687564u},
        {"clipped, every effect", u"Lettrivex Lettrivex", -44, {90, 30}, {-45, -6}, AllEffects, 1.0, false,
         TArtFontEx::DefaultWholeRasterBudget, 0xaaff6f122ee7c0c3ull, 1152813128u},
        {"clipped, random effects drawn for the window", u"Lettrivex Lettrivex", -44, {90, 30}, {-45, -6},
         AllEffects, 1.0, false, 1, 0xe6b527eea6ec1767ull, 782310332u},
        {"tiled texture with noise, rotated", u"Lettrivex", -44, {300, 200}, {2, 2},
         [](TArtEffect& e) {
             e.Texture().SetEnabled(true);
             e.Texture().Picture().SetGraphic(MakeGraphic(SmallTile()));
             e.SetNoise(40);
             e.SetAngle(30);
         },
         1.0, false, TArtFontEx::DefaultWholeRasterBudget, 0xab5bb40781410ee0ull, 2911712472u},
        {"stretched texture, shadow, outline", u"Lettrivex", -44, {270, 80}, {2, 2},
         [](TArtEffect& e) {
             e.Texture().SetEnabled(true);
             e.Texture().SetMode(tmStretched);
             e.Texture().Picture().SetGraphic(MakeGraphic(SmallTile()));
             e.Shadow().SetEnabled(true);
             e.SetOutline(true);
         },
         1.0, false, TArtFontEx::DefaultWholeRasterBudget, 0xf176ec278fec4099ull, 20261216u},
        {"scaled 2.5, every effect", u"Lettrivex", -44, {700, 200}, {4, 4}, AllEffects, 2.5, false,
         TArtFontEx::DefaultWholeRasterBudget, 0xb24581eab90fd8a5ull, 882449120u},
        {"stroke and glow over every effect, wide enough to share", u"Lettrivex Lettrivex", -110, {1300, 260},
         {4, 4},
         [](TArtEffect& e) {
             AllEffects(e);
             e.Stroke().SetEnabled(true);
             e.Stroke().SetWidth(6);
             e.Glow().SetEnabled(true);
             e.Glow().SetSize(12);
         },
         1.0, false, TArtFontEx::DefaultWholeRasterBudget, 0x4dfdc2bd18ee7621ull, 2386263784u},
        {"scaled 2, rotated 45, spray", u"Lettrivex", -30, {600, 600}, {0, 0},
         [](TArtEffect& e) { AllEffects(e); e.SetAngle(45); e.SetAlpha(80); }, 2.0, false,
         TArtFontEx::DefaultWholeRasterBudget, 0x8d25844cae505cf3ull, 4095917408u},
    };
    bool anyUnpinned = false;
    // The same pixels and draws whatever number of threads a render shares
    // its rows among (3 cuts the rows unevenly).
    for (const int threads : {1, 2, 3}) {
        SetParallelThreads(threads);
        for (Scene& scene : scenes) {
            SCOPED_TRACE(std::string(scene.name) + ", threads " + std::to_string(threads));
            FxScene s(scene.canvas.cx, scene.canvas.cy, RGB(250, 240, 230));
            s.Canvas().Font().SetName(u"Liberation Sans");
            // The engine's scale leaves the font to the caller, as the image renders do.
            s.Canvas().Font().SetHeight(int(scene.fontHeight * scene.scale));
            s.Canvas().Font().SetColor(RGB(20, 40, 160));
            if (scene.opaqueBrush) {
                s.Canvas().Brush().Color = RGB(200, 220, 90);
                s.Canvas().Brush().Style = bsSolid;
            }
            scene.configure(s.Effect());
            s.engine.SetScale(scene.scale);
            s.engine.SetWholeRasterBudget(scene.rasterBudget);
            s.engine.Random().SetSeed(20261216u);
            s.engine.TextOut(scene.at.X, scene.at.Y, scene.text);
            // A second render of the same text reuses the kept coverage.
            s.engine.TextOut(scene.at.X + 1, scene.at.Y + 1, scene.text);
            const std::uint64_t pixels = PixelChecksum(s.surface);
            const std::uint32_t seed = s.engine.Random().Seed();
            if (threads == 1)
                std::printf("  {\"%s\"} pixels 0x%016llxull, seed %uu\n", scene.name, (unsigned long long)pixels, seed);
            if (scene.pixels == 0) {
                anyUnpinned = true;
                continue;
            }
            EXPECT_EQ(pixels, scene.pixels);
            EXPECT_EQ(seed, scene.seedAfter);
        }
    }
    SetParallelThreads(0);
    EXPECT_FALSE(anyUnpinned) << "a scene has no pinned checksum yet";
}

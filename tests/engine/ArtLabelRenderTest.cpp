// The label's picture is painted as the background first and the text over
// it, even though the background is painted only once the text's masks are
// made: whatever the text draws, reads or leaves out.
#include "engine/ArtLabelRender.h"

#include "support/RenderFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
QImage PixelsOf(TBitmap& bitmap) { return bitmap.Image().copy(); }

// The same text drawn by DrawArtLabel, and by painting the look's background
// and then drawing the text, on canvases that start as a stale picture.
void ExpectBackgroundFirst(const char* name, const TString& text, const std::function<void(TArtEffect&)>& configure,
                           const TArtLabelLook& look)
{
    const auto draw = [&](bool throughLabel) {
        FxScene scene(220, 120, 0x00A0B0C0);
        configure(scene.Effect());
        TFont font;
        font.SetName(u"Liberation Sans");
        font.SetHeight(-40);
        font.SetColor(0x00203040);
        PrepareArtText(scene.engine, scene.Canvas(), font, text);
        const TRect area = Rect(0, 0, 220, 120);
        if (throughLabel) {
            DrawArtLabel(scene.engine, scene.Canvas(), area, look, TPoint{6, 4}, text);
        } else {
            scene.Canvas().Brush().Color = look.Color;
            scene.Canvas().Brush().Style = bsSolid;
            if (!look.Transparent)
                scene.Canvas().FillRect(area);
            scene.Canvas().Brush().Style = bsClear;
            scene.engine.TextOut(6, 4, text);
        }
        // Left as DrawArtLabel promises: a clear brush in the look's colour.
        EXPECT_EQ(scene.Canvas().Brush().Style, bsClear) << name;
        EXPECT_EQ(scene.Canvas().Brush().Color, look.Color) << name;
        return PixelsOf(scene.surface);
    };
    const QImage expected = draw(false);
    EXPECT_TRUE(draw(true) == expected) << name;
}
} // namespace

TEST(ArtLabelRender, BackgroundLiesUnderTheTextWhateverTheTextDraws)
{
    TArtLabelLook opaque;
    opaque.Color = 0x0011CC22;
    TArtLabelLook transparent = opaque;
    transparent.Transparent = true;
    const auto plain = [](TArtEffect&) {};
    const auto shadowed = [](TArtEffect& e) {
        e.Shadow().SetEnabled(true);
        e.Shadow().SetBlur(80);
        e.SetSpray(4);
    };
    // The reflection keeps what lay under the drawing before it is drawn.
    const auto reflected = [](TArtEffect& e) {
        TArtDepth depth = e.Depth();
        depth.Reflection = TArtReflection{true, 2, 60, 80};
        e.SetDepth(depth);
    };
    ExpectBackgroundFirst("plain", u"Lettrivex", plain, opaque);
    ExpectBackgroundFirst("shadow and spray", u"Lettrivex", shadowed, opaque);
    ExpectBackgroundFirst("reflection", u"Lettrivex", reflected, opaque);
    ExpectBackgroundFirst("no text: nothing drawn, the background still", u"", plain, opaque);
    ExpectBackgroundFirst("transparent: no background", u"Lettrivex", shadowed, transparent);
}

// Warps of the drawing's outline: where the rules move the frame's points,
// and the effects following the warped outline.
#include "engine/Render.h"
#include "engine/TextWarp.h"
#include "support/InkBands.h"

#include <gtest/gtest.h>

namespace {

TEST(TextWarp, EachWarpMovesTheFramesPointsByItsRule)
{
    // The expected points follow from this frame. Arch at 100 lifts by 200 / 5 = 40, and at -50
    // lowers by 20, so y 40 becomes 60. Bulge at 100 stretches the distance from the middle row by
    // 0.6: 20 becomes 32, which takes y 0 to -12; at -100 it becomes 8, which takes y 40 to 28.
    const QRectF frame(0, 0, 200, 40);
    // Each case moves one point. Flag shifts by a quarter of the height, 10. Perspective at 100
    // pulls each top corner in by 0.3 of the width, 60; at -50 it is the bottom corners by 30, so
    // x 200 becomes 170.
    const struct {
        const char* name;
        TTextWarpKind kind;
        int amount;
        QPointF from;
        QPointF to;
    } cases[] = {
        {"arch lifts the middle by a fifth of the width", TTextWarpKind::Arch, 100, {100, 0}, {100, -40}},
        {"arch leaves the ends", TTextWarpKind::Arch, 100, {0, 40}, {0, 40}},
        {"a negative arch bends down", TTextWarpKind::Arch, -50, {100, 40}, {100, 60}},
        {"bulge grows the middle", TTextWarpKind::Bulge, 100, {100, 0}, {100, -12}},
        {"a negative bulge pinches it", TTextWarpKind::Bulge, -100, {100, 40}, {100, 28}},
        {"bulge leaves the middle row", TTextWarpKind::Bulge, 100, {100, 20}, {100, 20}},
        {"flag: a quarter across is down", TTextWarpKind::Flag, 100, {50, 0}, {50, 10}},
        {"flag: three quarters across is up", TTextWarpKind::Flag, 100, {150, 40}, {150, 30}},
        {"perspective narrows the top", TTextWarpKind::Perspective, 100, {0, 0}, {60, 0}},
        {"and keeps the bottom", TTextWarpKind::Perspective, 100, {200, 40}, {200, 40}},
        {"a negative one narrows the bottom", TTextWarpKind::Perspective, -50, {200, 40}, {170, 40}},
        {"and keeps the top", TTextWarpKind::Perspective, -50, {0, 0}, {0, 0}},
        {"amounts beyond 100 are 100", TTextWarpKind::Arch, 900, {100, 0}, {100, -40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A TWarp is built from the kind, the amount and the frame, then called like a function on
        // one point. The case with 900 passes if the amount is limited before the rule uses it.
        const QPointF moved = TWarp(c.kind, c.amount, frame)(c.from);
        EXPECT_NEAR(moved.x(), c.to.x(), 1e-6);
        EXPECT_NEAR(moved.y(), c.to.y(), 1e-6);
    }
    // The perspective's rows crowd toward the narrow (far) edge: the middle
    // row lies above the frame's middle.
    const QPointF middle = TWarp(TTextWarpKind::Perspective, 100, frame)(QPointF(0, 20));
    EXPECT_LT(middle.y(), 20);
}

TEST(TextWarp, StraightEdgesBendAndNoWarpLeavesTheOutline)
{
    QPainterPath bar;
    bar.addRect(0, 0, 200, 40);
    const QRectF frame(0, 0, 200, 40);
    const QPainterPath arched = WarpOutline(bar, TTextWarpKind::Arch, 100, frame);
    EXPECT_NEAR(arched.boundingRect().top(), -40, 0.5); // the top edge was cut, so its middle rose
    // With amount 0 or kind None the path must come back equal element by element. Cutting its
    // edges into pieces would already fail this, even if the shape looked the same.
    EXPECT_EQ(WarpOutline(bar, TTextWarpKind::Arch, 0, frame), bar);
    EXPECT_EQ(WarpOutline(bar, TTextWarpKind::None, 100, frame), bar);
}

QImage Rendered(const TDesign& design)
{
    return Render(design, TImageRenderOptions{}).convertToFormat(QImage::Format_RGB32);
}

// Counts nearly pure red. Pixels where the stroke blends strongly into the background or the
// letter fall outside the limits, so the count is approximate and is compared with a wide
// tolerance.
int RedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    return count;
}

TEST(TextWarp, EveryEffectFollowsTheWarpedOutline)
{
    TDesign design;
    design.Text = QStringLiteral("WARPED TITLE");
    design.Size = 30;
    design.SizeMode = TDesignSizeMode::Fit;
    design.Stroke = true;
    design.StrokeColor = 0x0000FF; // red
    design.StrokeWidth = 3;
    const QImage straight = Rendered(design);
    // These are the four warp numbers a design can be given here; the unwarped picture serves as
    // the reference for each.
    for (int kind : {1, 2, 3, 4}) {
        SCOPED_TRACE(kind);
        TDesign warped = design;
        warped.Warp = kind;
        warped.WarpAmount = 60;
        const QImage image = Rendered(warped);
        // A warp that was ignored would pass the stroke count below with a ratio of exactly 1, so
        // the picture must also differ from the straight one.
        EXPECT_NE(image, straight);
        // The stroke runs round the warped letters: about as much of it as round the straight ones.
        EXPECT_NEAR(double(RedPixels(image)) / RedPixels(straight), 1.0, 0.25);
    }
    // A stronger arch than in the loop, so that the growth in height clearly exceeds 30 pixels. A
    // box still sized for the straight text would fail here.
    TDesign arched = design;
    arched.Warp = 1;
    arched.WarpAmount = 80;
    EXPECT_GT(Rendered(arched).height(), straight.height() + 30); // the box holds the arch
}

} // namespace

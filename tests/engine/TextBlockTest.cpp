// Several lines as one block: alignment and spacing of three lines, the
// block's box holding them, and every effect drawing a line of the block as
// it draws the line alone.
#include "engine/Render.h"
#include "engine/TextBlock.h"
#include "support/InkBands.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TDesign ThreeLines(int align, int spacing = 100)
{
    TDesign design;
    design.Text = QStringLiteral("WIDE WIDE WIDE\nab cd\nmiddle one");
    design.Size = 30;
    design.SizeMode = TDesignSizeMode::Fit;
    design.ImageMargin = 6;
    design.TextAlign = align;
    design.LineSpacing = spacing;
    return design;
}

QImage Rendered(const TDesign& design)
{
    return Render(design, TImageRenderOptions{}).convertToFormat(QImage::Format_RGB32);
}

TEST(TextBlock, ThreeLinesAreAlignedAndSpacedAsAsked)
{
    // Side bearings differ from letter to letter by a pixel or two.
    constexpr int Slack = 3;
    const struct {
        const char* name;
        int align;
    } cases[] = {{"left", 0}, {"centre", 1}, {"right", 2}, {"justified", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TInkBand> lines = InkBands(Rendered(ThreeLines(c.align)));
        ASSERT_EQ(lines.size(), 3u);
        const TInkBand& wide = lines[0];
        for (int i : {1, 2}) {
            const TInkBand& line = lines[std::size_t(i)];
            if (c.align != 3 || i == 2)
                ASSERT_LT(line.Right - line.Left, wide.Right - wide.Left - 40) << "line " << i;
            switch (c.align) {
            case 0: EXPECT_NEAR(line.Left, wide.Left, Slack) << i; break;
            case 1: EXPECT_NEAR(line.Middle(), wide.Middle(), Slack) << i; break;
            case 2: EXPECT_NEAR(line.Right, wide.Right, Slack) << i; break;
            default: break;
            }
        }
        if (c.align == 3) {
            // Every line but the last is stretched to the widest; the last stays at the left.
            EXPECT_NEAR(lines[1].Left, wide.Left, Slack);
            EXPECT_NEAR(lines[1].Right, wide.Right, Slack);
            EXPECT_NEAR(lines[2].Left, wide.Left, Slack);
        }
    }
    // Spacing: the distance between lines' tops follows the percentage.
    const std::vector<TInkBand> single = InkBands(Rendered(ThreeLines(0, 100)));
    const std::vector<TInkBand> twice = InkBands(Rendered(ThreeLines(0, 200)));
    const std::vector<TInkBand> wider = InkBands(Rendered(ThreeLines(0, 150)));
    ASSERT_EQ(twice.size(), 3u);
    ASSERT_EQ(wider.size(), 3u);
    const int step = single[2].Top - single[1].Top;
    EXPECT_NEAR(twice[2].Top - twice[1].Top, 2 * step, 1);
    EXPECT_NEAR(wider[2].Top - wider[1].Top, step * 3 / 2, 1);
}

TEST(TextBlock, TheBlocksBoxHoldsEveryLineAndOneLineIsTheLinesOwnCell)
{
    TLogFont font;
    font.FaceName = u"Liberation Sans";
    font.Height = -40;
    const TTextBlockLayout one = LayoutTextBlock(font, QStringLiteral("Weekend Sale"), TTextAlign::Centre, 100);
    const TSize cell = MeasureTextExtent(font, u"Weekend Sale");
    EXPECT_EQ(one.Width, cell.cx);
    EXPECT_EQ(one.Height, cell.cy);
    const TTextBlockLayout three =
        LayoutTextBlock(font, QStringLiteral("Grand\nWeekend Sale\n"), TTextAlign::Centre, 150);
    EXPECT_EQ(three.Width, cell.cx);
    EXPECT_EQ(three.Height, cell.cy + 2 * three.LineStep);
    EXPECT_EQ(three.Lines[0].X, (cell.cx - MeasureTextExtent(font, u"Grand").cx) / 2);

    // The image of Fit to text holds the block with its margin.
    TDesign design = ThreeLines(1);
    const QImage image = Rendered(design);
    const std::vector<TInkBand> lines = InkBands(image);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_GE(lines[0].Top, 6);
    EXPECT_LE(lines[2].Bottom, image.height() - 6);
    design.Text = QStringLiteral("WIDE WIDE WIDE");
    EXPECT_LT(Rendered(design).height() * 2, image.height());
}

// Effects that draw each glyph from its own neighbourhood (no draws, no fill
// across the block): the block's first line, left aligned, is the line
// drawn alone, wherever the next line's reach leaves it alone.
TEST(TextBlock, EveryEffectDrawsTheBlocksFirstLineAsTheLineAlone)
{
    const struct {
        const char* name;
        void (*set)(TDesign&);
    } effects[] = {
        {"plain", [](TDesign&) {}},
        {"shadow", [](TDesign& d) { d.Shadow = true; d.ShadowColor = 0x808080; d.OffsetX = 4; d.OffsetY = -3; }},
        {"stroke", [](TDesign& d) { d.Stroke = true; d.StrokeColor = 0x0000FF; d.StrokeWidth = 3; }},
        {"glow", [](TDesign& d) { d.Glow = true; d.GlowColor = 0x00D7FF; d.GlowSize = 6; }},
        {"outline and blur", [](TDesign& d) { d.Outline = true; d.Blur = 40; }},
        {"alpha", [](TDesign& d) { d.Alpha = 60; }},
    };
    for (const auto& e : effects) {
        SCOPED_TRACE(e.name);
        TDesign block = ThreeLines(0, 300);
        e.set(block);
        TDesign alone = block;
        alone.Text = QStringLiteral("WIDE WIDE WIDE");
        const QImage blockImage = Rendered(block);
        const QImage aloneImage = Rendered(alone);
        ASSERT_EQ(blockImage.width(), aloneImage.width());
        // The rows above the second line's reach (its step is three lines).
        const int rows = aloneImage.height() - 12;
        ASSERT_GT(rows, 10);
        EXPECT_EQ(blockImage.copy(0, 0, blockImage.width(), rows), aloneImage.copy(0, 0, aloneImage.width(), rows));
    }
}

TEST(TextBlock, MirrorsAndTurnsApplyToTheWholeBlock)
{
    TDesign block = ThreeLines(0);
    block.VertMirror = true;
    const std::vector<TInkBand> mirrored = InkBands(Rendered(block));
    ASSERT_EQ(mirrored.size(), 3u);
    // The widest line is now at the bottom.
    EXPECT_GT(mirrored[2].Right - mirrored[2].Left, mirrored[0].Right - mirrored[0].Left + 40);
    block.VertMirror = false;
    block.Angle = 90;
    const QImage turned = Rendered(block);
    EXPECT_GT(turned.height(), turned.width()); // the block stands upright
}

} // namespace

// Colour glyphs: an emoji of a colour font keeps its own colours over the
// text's fill while the mask holds its shape, so the stroke surrounds it;
// with "Emoji take the fill" it is painted like a letter. The emoji comes
// from Noto Color Emoji (fonts-noto-color-emoji, installed by the setup
// script), chosen by the toolkit's fallback.
#include "engine/Design.h"
#include "engine/Render.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {
constexpr TColor DarkGrey = 0x333333;
constexpr TColor White = 0xFFFFFF;

// "Grand Opening" and a party popper, a red-to-blue gradient (no green in
// any of its pixels) inside a white stroke, on dark grey.
TDesign GrandOpening(bool emojiTakeFill, bool mirrored = false)
{
    TDesign design;
    design.Text = QString::fromUtf8("Grand Opening \xF0\x9F\x8E\x89");
    design.Size = 40;
    design.Bold = true;
    design.Gradual = true;
    design.StartColor = 0x0000FF; // red
    design.EndColor = 0xFF0000;   // blue
    design.GradualLayout = 0;
    design.Stroke = true;
    design.StrokeColor = White;
    design.StrokeWidth = 4;
    design.BackgroundColor = DarkGrey;
    design.SizeMode = TDesignSizeMode::Fit;
    design.HorzMirror = mirrored;
    design.EmojiTakeFill = emojiTakeFill;
    return design;
}

QImage Rendered(const TDesign& design)
{
    return Render(design, TImageRenderOptions{}).convertToFormat(QImage::Format_RGB32);
}

// Yellow and orange: the popper's cone and streamers, which neither the
// gradient (no green), the white stroke nor the grey background holds.
bool Yellowish(QRgb p) { return qRed(p) > 180 && qGreen(p) > 120 && qBlue(p) < 90; }

struct Found {
    int Count = 0;
    int Left = 1 << 30;
    int Right = -1;
};

Found YellowPixels(const QImage& image)
{
    Found found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Yellowish(image.pixel(x, y))) {
                ++found.Count;
                found.Left = std::min(found.Left, x);
                found.Right = std::max(found.Right, x);
            }
    return found;
}
} // namespace

TEST(ColorGlyphs, AnEmojiKeepsItsColoursInsideTheStroke)
{
    const QImage image = Rendered(GrandOpening(false));
    const Found yellow = YellowPixels(image);
    ASSERT_GT(yellow.Count, 40);
    // It is the emoji, at the end of the line.
    EXPECT_GT(yellow.Left, image.width() * 3 / 4);

    // Across the emoji's rows, coming in from the right edge, the stroke's
    // white comes before the emoji's own colours (the edge's smoothing
    // between stroke and background is grey, neither).
    int rowsThroughIt = 0, strokedFirst = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool crossesEmoji = false;
        for (int x = yellow.Left; x <= yellow.Right && !crossesEmoji; ++x)
            crossesEmoji = Yellowish(image.pixel(x, y));
        if (!crossesEmoji)
            continue;
        ++rowsThroughIt;
        for (int x = image.width() - 1; x >= 0; --x) {
            const QRgb p = image.pixel(x, y);
            const bool white = qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
            if (!white && !Yellowish(p))
                continue;
            strokedFirst += white;
            break;
        }
    }
    ASSERT_GT(rowsThroughIt, 10);
    EXPECT_EQ(strokedFirst, rowsThroughIt);
}

TEST(ColorGlyphs, MirrorsTurnTheColoursWithTheShape)
{
    const QImage image = Rendered(GrandOpening(false, true));
    const Found yellow = YellowPixels(image);
    ASSERT_GT(yellow.Count, 40);
    EXPECT_LT(yellow.Right, image.width() / 4);
}

TEST(ColorGlyphs, EmojiThatTakeTheFillArePaintedLikeLetters)
{
    const QImage image = Rendered(GrandOpening(true));
    EXPECT_EQ(YellowPixels(image).Count, 0);
    EXPECT_NE(image, Rendered(GrandOpening(false)));
}

// The mask holds the emoji's whole shape, not the grey of its colours: its
// shadow is solid wherever the emoji is, as a letter's is.
TEST(ColorGlyphs, TheShadowIsCastByTheWholeShape)
{
    const auto solidShadow = [](bool emojiTakeFill) {
        TDesign design;
        design.Text = QString::fromUtf8("\xF0\x9F\x8E\x89");
        design.Size = 60;
        design.Shadow = true;
        design.ShadowColor = 0x00FF00; // green
        design.ShadowBlur = 0;
        design.ShadowAlpha = 100;
        design.OffsetX = 20;
        design.OffsetY = 20;
        design.BackgroundColor = DarkGrey;
        design.SizeMode = TDesignSizeMode::Fit;
        design.EmojiTakeFill = emojiTakeFill;
        const QImage image = Rendered(design);
        int solid = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                solid += qGreen(p) > 230 && qRed(p) < 60 && qBlue(p) < 60;
            }
        return solid;
    };
    const int coloured = solidShadow(false);
    const int likeALetter = solidShadow(true); // the grey of its colours
    EXPECT_GT(coloured, 200);
    EXPECT_GT(coloured, likeALetter * 3 / 2);
}

// Lines: each line's emoji keeps its colours where the block puts the line
// (a right-to-left line's emoji at its visual end).
TEST(ColorGlyphs, EmojiKeepTheirColoursOnEveryLine)
{
    for (const char* text : {"Grand Opening\nParty \xF0\x9F\x8E\x89", "\xF0\x9F\x8E\x89 Grand\n\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x8E\x89"}) {
        SCOPED_TRACE(text);
        TDesign design = GrandOpening(false);
        design.Text = QString::fromUtf8(text);
        const QImage image = Rendered(design);
        EXPECT_GT(YellowPixels(image).Count, 40);
        design.EmojiTakeFill = true;
        EXPECT_EQ(YellowPixels(Rendered(design)).Count, 0);
    }
}

namespace {
// Pixels of the gradient's fill: red to blue, no green (the stroke is white,
// the background dark grey).
int FillPixelsIn(const QImage& image, const Found& box)
{
    int fill = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = box.Left; x <= box.Right; ++x) {
            const QRgb p = image.pixel(x, y);
            fill += qGreen(p) < 40 && std::max(qRed(p), qBlue(p)) > 150;
        }
    return fill;
}

struct ShapedCase {
    const char* name;
    int pathShape;
    int warp;
};
} // namespace

// Along a path or warped, the emoji is drawn where its cluster goes, in its
// own colours, or in the fill like a letter with the switch on: never a gap.
TEST(ColorGlyphs, EmojiAlongAPathOrWarpedAreDrawnWhereTheirClusterGoes)
{
    const ShapedCase cases[] = {
        {"arc", 1, 0}, {"circle", 2, 0}, {"wave", 3, 0}, {"arch warp", 0, 1}, {"perspective warp", 0, 4},
        {"arc and flag", 1, 3},
    };
    for (const ShapedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDesign design = GrandOpening(false);
        design.Text = QString::fromUtf8("Grand \xF0\x9F\x8E\x89 Opening");
        design.PathShape = c.pathShape;
        design.Warp = c.warp;
        const QImage coloured = Rendered(design);
        const Found yellow = YellowPixels(coloured);
        ASSERT_GT(yellow.Count, 40);
        design.EmojiTakeFill = true;
        const QImage filled = Rendered(design);
        EXPECT_EQ(YellowPixels(filled).Count, 0);
        // Where the emoji's colours were, the fill now is.
        EXPECT_GT(FillPixelsIn(filled, yellow), yellow.Count / 2);
    }
}

// Over an arc the middle of the line is at the top: the emoji between the
// words is drawn there, and the stroke surrounds it as it surrounds a letter.
TEST(ColorGlyphs, AnEmojiOnAnArcIsPlacedAndStrokedLikeALetter)
{
    TDesign design = GrandOpening(false);
    design.Text = QString::fromUtf8("Grand \xF0\x9F\x8E\x89 Opening");
    design.PathShape = 1;
    const QImage image = Rendered(design);
    const Found yellow = YellowPixels(image);
    ASSERT_GT(yellow.Count, 40);
    EXPECT_NEAR((yellow.Left + yellow.Right) / 2, image.width() / 2, image.width() / 10);
    int top = image.height();
    for (int y = 0; y < image.height() && top == image.height(); ++y)
        for (int x = yellow.Left; x <= yellow.Right; ++x)
            if (Yellowish(image.pixel(x, y))) {
                top = y;
                break;
            }
    EXPECT_LT(top, image.height() / 3);

    // An emoji alone on an arc: all the white there is its stroke.
    design.Text = QString::fromUtf8("\xF0\x9F\x8E\x89");
    const QImage alone = Rendered(design);
    int white = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            const QRgb p = alone.pixel(x, y);
            white += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
        }
    EXPECT_GT(YellowPixels(alone).Count, 40);
    EXPECT_GT(white, 100);
}

// Shaping an emoji for a path must not spoil its face for the lines drawn
// after it: the same text straight again keeps its colours.
TEST(ColorGlyphs, AnEmojiOnAPathLeavesTheStraightLineItsColours)
{
    TDesign design = GrandOpening(false);
    design.PathShape = 1;
    ASSERT_GT(YellowPixels(Rendered(design)).Count, 40);
    design.PathShape = 0;
    EXPECT_GT(YellowPixels(Rendered(design)).Count, 40);
}

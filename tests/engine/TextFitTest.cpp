// Fitting a text into a fixed image: shrinking to the room inside the
// margins, wrapping at spaces first, the floor of 6 pt and the cut beyond it.
#include "engine/Render.h"
#include "engine/TextFit.h"
#include "support/InkBands.h"

#include <gtest/gtest.h>

namespace {

TDesign Badge(const QString& name)
{
    TDesign design;
    design.Text = name;
    design.Size = 40;
    design.SizeMode = TDesignSizeMode::Fixed;
    design.ImageWidth = 300;
    design.ImageHeight = 100;
    design.ImageMargin = 10;
    design.ShrinkToFit = true;
    return design;
}

QImage Rendered(const TDesign& design)
{
    return Render(design, TImageRenderOptions{}).convertToFormat(QImage::Format_RGB32);
}

TEST(TextFit, ANameOfAnyLengthShrinksIntoTheMargins)
{
    for (const char* name : {"Ann", "Maximilian Alexander", "Bartholomew Fitzgerald-Montgomery the Third"}) {
        SCOPED_TRACE(name);
        const TDesign design = Badge(QString::fromLatin1(name));
        const TFittedDesign fitted = FitDesignToImage(design);
        EXPECT_FALSE(fitted.Cut);
        const TInkBand ink = AllInk(Rendered(design));
        EXPECT_GE(ink.Left, 10);
        EXPECT_LE(ink.Right, 300 - 10);
        EXPECT_GE(ink.Top, 10);
        EXPECT_LE(ink.Bottom, 100 - 10);
        // The largest size that fits: a point more does not.
        if (fitted.Design.Size < design.Size) {
            TDesign larger = design;
            larger.ShrinkToFit = false;
            larger.Size = fitted.Design.Size + 1;
            const TInkBand over = AllInk(Rendered(larger));
            EXPECT_TRUE(over.Left < 10 || over.Right > 290) << fitted.Design.Size;
        }
    }
    EXPECT_EQ(FitDesignToImage(Badge("Ann")).Design.Size, 40); // a short name keeps its size
}

TEST(TextFit, WrapBreaksAtSpacesBeforeShrinking)
{
    TDesign design = Badge(QStringLiteral("Maximilian Alexander von Humboldt"));
    design.ImageHeight = 200;
    design.Wrap = true;
    const TFittedDesign wrapped = FitDesignToImage(design);
    EXPECT_TRUE(wrapped.Design.Text.contains(u'\n'));
    EXPECT_EQ(QString(wrapped.Design.Text).replace(u'\n', u' '), design.Text);
    design.Wrap = false;
    EXPECT_GT(wrapped.Design.Size, FitDesignToImage(design).Design.Size);
    // Wrap alone keeps the size.
    design.Wrap = true;
    design.ShrinkToFit = false;
    EXPECT_EQ(FitDesignToImage(design).Design.Size, 40);
}

TEST(TextFit, BelowTheFloorTheTextIsCutAndOnlyFixedImagesAreFitted)
{
    TDesign design = Badge(QString(400, u'W'));
    const TFittedDesign fitted = FitDesignToImage(design);
    EXPECT_TRUE(fitted.Cut);
    EXPECT_EQ(fitted.Design.Size, kShrinkFloor);
    EXPECT_LT(fitted.Design.Text.size(), 400);
    EXPECT_GT(fitted.Design.Text.size(), 10);
    const TInkBand ink = AllInk(Rendered(design));
    EXPECT_LE(ink.Right, 290);

    design.SizeMode = TDesignSizeMode::Fit;
    EXPECT_EQ(FitDesignToImage(design).Design, design);
    design.SizeMode = TDesignSizeMode::Fixed;
    design.ShrinkToFit = false;
    EXPECT_EQ(FitDesignToImage(design).Design, design);
}

TEST(TextFit, OnAnArcALongNameShrinksToHalfItsCircle)
{
    TDesign badge = Badge(QStringLiteral("MAXIMILIAN ALEXANDER VON HUMBOLDT"));
    badge.ImageWidth = badge.ImageHeight = 300;
    badge.PathShape = 1;
    badge.PathSide = 2;
    badge.PathRadius = 100;
    const TFittedDesign fitted = FitDesignToImage(badge);
    EXPECT_FALSE(fitted.Cut);
    // The straight line at the fitted size is no longer than half the circle.
    TDesign straight = fitted.Design;
    straight.PathShape = 0;
    straight.SizeMode = TDesignSizeMode::Fit;
    straight.ImageMargin = 0;
    straight.ShrinkToFit = false;
    EXPECT_LE(Render(straight, TImageRenderOptions{}).width(), 3.1416 * 100);
    EXPECT_GT(fitted.Design.Size, kShrinkFloor);
    // In a room that holds more, the arc's half circle is what holds the size
    // back: a full circle, with twice the room, keeps a larger one.
    badge.ImageWidth = badge.ImageHeight = 600;
    TDesign circle = badge;
    circle.PathShape = 2;
    EXPECT_GT(FitDesignToImage(circle).Design.Size, FitDesignToImage(badge).Design.Size);
}

} // namespace

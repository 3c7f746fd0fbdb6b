// Text along a path: shaped clusters keep the straight line's glyphs and
// their order (Latin, Arabic, Hebrew, Devanagari), conjuncts and ligatures
// stay whole, right-to-left text reads right to left along an arc, the box
// of a circle of text, and effects on an arc drawing what they draw on the
// straight line.
#include "engine/ArtGlyphOutline.h"
#include "engine/Render.h"
#include "engine/TextPath.h"
#include "support/RenderFixture.h"
#include "support/InkBands.h"

#include <QFontDatabase>
#include <QPainter>
#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// One line of text with the font family that shapes it. The name labels failures, and rightToLeft
// picks which direction the turns along the arc must run.
struct Script {
    const char* name;
    const char* family;
    QString text;
    bool rightToLeft;
};

std::vector<Script> Scripts()
{
    return {
        {"Latin", "Liberation Sans", QStringLiteral("Lettrivex Bakery"), false},
        {"Arabic", "DejaVu Sans", QString::fromUtf8("مرحبا بالعالم"), true},
        {"Hebrew", "DejaVu Sans", QString::fromUtf8("שלום עולם"), true},
        {"Devanagari", "Lohit Devanagari", QString::fromUtf8("क्षत्रिय नमस्ते"), false},
    };
}

QFont FontOf(const char* family)
{
    // The size is set in pixels, so glyph positions don't depend on the screen's resolution. Both
    // LineClusters and StraightGlyphs are given a font made here, which makes their positions
    // comparable.
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(48);
    return font;
}

using Placed = std::vector<std::pair<long, quint32>>; // pen position in 1/64 px, glyph

// The reference for the cluster test: Qt's own layout of the text as one straight line. Positions
// are rounded to 1/64 px so that doubles from two computations can be compared as integers; a pen
// at 12.5 becomes 800.
Placed StraightGlyphs(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The width is far beyond any text here, so nothing wraps. A single line is created, and text
    // that didn't fit on it would be missing from the result.
    line.setLineWidth(1e9);
    layout.endLayout();
    Placed placed;
    // A line can give several glyph runs, for instance when the font or the direction changes.
    // Within one run, glyphs and positions are parallel lists.
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            placed.emplace_back(std::lround(positions[i].x() * 64), glyphs[i]);
    }
    // Sorting by position, then by glyph number, makes the result independent of the order of the
    // runs and settles ties where a mark shares its letter's position.
    std::ranges::sort(placed);
    return placed;
}

TEST(TextPath, ClustersHoldTheStraightLinesGlyphsInItsOrder)
{
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        // Qt silently substitutes another font for a missing family. The comparison could then
        // pass without testing the script's own shaping, so a missing font stops the test.
        ASSERT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(script.family)));
        const QFont font = FontOf(script.family);
        const TLineClusters line = LineClusters(font, script.text);
        Placed placed;
        // Starts left of any real cluster so the first one passes. Equal left edges are accepted;
        // a step back to the left is not.
        double lastLeft = -1e9;
        for (const TGlyphCluster& cluster : line.Clusters) {
            EXPECT_GE(cluster.Left, lastLeft); // left to right
            lastLeft = cluster.Left;
            for (std::size_t i = 0; i < cluster.Glyphs.size(); ++i)
                placed.emplace_back(std::lround(cluster.GlyphX[i] * 64), cluster.Glyphs[i]);
        }
        // The glyphs within a cluster need not be in order of position, so this list gets the same
        // sort as StraightGlyphs before the two are compared.
        std::ranges::sort(placed);
        EXPECT_EQ(placed, StraightGlyphs(font, script.text));
    }
}

TEST(TextPath, RightToLeftTextReadsRightToLeftAlongAnArc)
{
    TPathGeometry arc;
    arc.Kind = TTextPathKind::Arc;
    arc.Radius = 300;
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        const TLineClusters line = LineClusters(FontOf(script.family), script.text);
        // With fewer clusters the order would prove little, and the front and back of the list are
        // read below, so it must not be empty.
        ASSERT_GE(line.Clusters.size(), 4u);
        // The turn of each cluster, in the order of its characters.
        std::vector<std::pair<int, double>> turns;
        // Clusters come from left to right, whatever the script. Each is placed by its middle, and
        // its turn is stored with the index of its first character so that reading order can be
        // restored.
        for (const TGlyphCluster& cluster : line.Clusters)
            turns.emplace_back(cluster.FirstChar,
                               PlaceOnPath(arc, 0, line.Width, line.Width, (cluster.Left + cluster.Right) / 2, 0,
                                           int(line.Clusters.size()))
                                   .Turn);
        // Pairs sort by first character, which gives reading order. In Arabic or Hebrew the first
        // character stands at the right end, so its turn is the largest and the turns fall from
        // there.
        std::ranges::sort(turns);
        // The projection compares the turns alone. Equal neighbours would satisfy both checks; it
        // is the opposite turns required of the two ends that rule out a line whose clusters all
        // turn alike.
        const bool increasing = std::ranges::is_sorted(turns, {}, &std::pair<int, double>::second);
        const bool decreasing = std::ranges::is_sorted(turns, std::greater<>(), &std::pair<int, double>::second);
        EXPECT_TRUE(script.rightToLeft ? decreasing : increasing);
        // Centred on the top of the circle.
        EXPECT_NEAR(turns.front().second, -turns.back().second, 0.2);
    }
}

// The expected count is of clusters, not of characters: "e", U+0301 and "a" are three characters
// but two clusters, since the mark has to move with its letter. Plain "Tea" gives three, which
// shows that letters are not merged needlessly.
TEST(TextPath, ConjunctsLigaturesAndMarksMoveAsOne)
{
    const struct {
        const char* name;
        const char* family;
        QString text;
        std::size_t clusters;
    } cases[] = {
        {"a conjunct with its vowel sign", "Lohit Devanagari", QString::fromUtf8("क्षि"), 1},
        {"lam-alef", "DejaVu Sans", QString::fromUtf8("لا"), 1},
        {"a letter with a combining mark", "DejaVu Sans", QString::fromUtf8("e\u0301a"), 2},
        {"letters", "Liberation Sans", QStringLiteral("Tea"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineClusters(FontOf(c.family), c.text).Clusters.size(), c.clusters);
    }
}

// The tests below use shape 0 for the straight line, 1 for an arc and 2 for a full circle. Fit
// with no margin makes the image as large as the drawing, so its width and height can be checked
// as the size of the text's box.
TDesign OnPath(int shape, int side = 0)
{
    TDesign design;
    design.Text = QStringLiteral("ROUND BADGE TEXT");
    design.Size = 24;
    design.Bold = true;
    design.SizeMode = TDesignSizeMode::Fit;
    design.ImageMargin = 0;
    design.PathShape = shape;
    design.PathSide = side;
    design.PathRadius = 80;
    return design;
}

QImage Rendered(const TDesign& design)
{
    return Render(design, TImageRenderOptions{}).convertToFormat(QImage::Format_RGB32);
}

// Darkness summed over the image: how much ink the drawing has.
double Ink(const QImage& image, QRgb over = 0xFFFFFFFF)
{
    // Each pixel adds its distance from the background in all three channels, so black on white
    // counts 3 * 255 = 765 and an anti-aliased edge counts in part. Summing this way makes turned
    // letters comparable with upright ones.
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ink += std::abs(qRed(p) - qRed(over)) + std::abs(qGreen(p) - qGreen(over)) +
                   std::abs(qBlue(p) - qBlue(over));
        }
    return ink;
}

TEST(TextPath, ACircleOfTextIsCentredInASquareBoxAroundIt)
{
    const QImage circle = Rendered(OnPath(2));
    EXPECT_NEAR(circle.width(), circle.height(), 2);
    // Radius 80 to the baseline, the letters outside it; the box holds them and no more.
    EXPECT_GE(circle.width(), 2 * 80 + 2 * 16);
    // Together with the check above, the width must lie between 192 and 220: the circle's 160 plus
    // 16 to 30 pixels for the letters on each side.
    EXPECT_LE(circle.width(), 2 * 80 + 2 * 30);
    const TInkBand ring = AllInk(circle);
    EXPECT_NEAR(ring.Middle(), circle.width() / 2, 3);
    EXPECT_NEAR((ring.Top + ring.Bottom) / 2, circle.height() / 2, 3);
    // A badge's arcs: over the top and under the bottom, about the same centre.
    TDesign badge = OnPath(1, 2);
    badge.Text = QStringLiteral("LETTRIVEX BAKERY\nEST. 2027");
    const QImage badgeImage = Rendered(badge);
    // The picture is split into halves so that each arc's ink is measured alone. With an odd
    // height the lower half gets the extra row: 201 rows split into 100 and 101.
    const int half = badgeImage.height() / 2;
    const TInkBand over = AllInk(badgeImage.copy(0, 0, badgeImage.width(), half));
    const TInkBand under = AllInk(badgeImage.copy(0, half, badgeImage.width(), badgeImage.height() - half));
    EXPECT_NEAR(over.Middle(), badgeImage.width() / 2, 3);
    EXPECT_NEAR(under.Middle(), badgeImage.width() / 2, 3);
    // under.Bottom counts from the top of the lower half, so it is subtracted from that half's
    // height to get the gap below the ink. That gap must match the one above the upper arc within
    // 6 pixels.
    EXPECT_NEAR(over.Top, badgeImage.height() - half - under.Bottom, 6);
}

TEST(TextPath, EffectsOnAnArcDrawWhatTheyDrawOnTheStraightLine)
{
    // Each effect is a lambda without captures, which converts to a plain function pointer and
    // changes the design it is handed.
    const struct {
        const char* name;
        void (*set)(TDesign&);
    } effects[] = {
        {"plain", [](TDesign&) {}},
        {"stroke", [](TDesign& d) { d.Stroke = true; d.StrokeColor = 0x0000FF; d.StrokeWidth = 3; }},
        {"outline", [](TDesign& d) { d.Outline = true; }},
        {"shadow", [](TDesign& d) { d.Shadow = true; d.ShadowColor = 0x404040; }},
        {"alpha", [](TDesign& d) { d.Alpha = 50; }},
    };
    for (const auto& e : effects) {
        SCOPED_TRACE(e.name);
        TDesign arc = OnPath(1);
        e.set(arc);
        // Copied after the effect is set, so the two designs differ in nothing but the path.
        TDesign straight = arc;
        straight.PathShape = 0;
        // The letters are the same letters, turned: as much ink either way.
        const double arcInk = Ink(Rendered(arc));
        const double straightInk = Ink(Rendered(straight));
        // A ratio lets one tolerance serve light and heavy effects alike. The 6 percent leaves
        // room for turned edges covering pixels differently from upright ones.
        EXPECT_NEAR(arcInk / straightInk, 1.0, 0.06);
    }
}

// What vector output draws (the recorded placement's outline) lies where the
// mask painted the shaped text: lines, an arc, a warp, turned and mirrored.
TEST(TextPath, TheVectorOutlineIsWhereTheShapedTextIsPainted)
{
    const struct {
        const char* name;
        const char16_t* text;
        TTextPathKind path;
        TTextWarpKind warp;
        int angle;
        bool mirror;
    } cases[] = {
        {"three lines", u"Grand\nOpening\nWeekend Sale", TTextPathKind::None, TTextWarpKind::None, 0, false},
        {"an arc", u"ROUND BADGE", TTextPathKind::Arc, TTextWarpKind::None, 0, false},
        {"a warp, turned", u"Warped\nTitle", TTextPathKind::None, TTextWarpKind::Arch, 20, false},
        {"a wave, mirrored", u"Waving banner", TTextPathKind::Wave, TTextWarpKind::None, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FxScene scene(420, 320, clWhite);
        scene.Canvas().Font().SetName(u"Liberation Sans");
        scene.Canvas().Font().SetHeight(-36);
        scene.Canvas().Font().SetColor(clBlack);
        TArtTextShape shape;
        shape.Path = c.path;
        shape.PathRadius = 120;
        shape.Warp = c.warp;
        shape.WarpAmount = 60;
        // Shape, angle and mirroring are all set before TextOut, because that single call both
        // paints the surface and records the placement compared with it.
        scene.Effect().SetTextShape(shape);
        scene.Effect().SetAngle(c.angle);
        scene.Effect().SetHorzMirror(c.mirror);
        std::vector<TGlyphPlacement> placements;
        // The recorder holds a pointer to this local vector, so the vector has to outlive the
        // drawing call.
        scene.engine.SetPlacementRecorder(&placements);
        scene.engine.TextOut(10, 10, c.text);
        // Even the text of three lines must arrive as one placement. The index 0 used below relies
        // on this check.
        ASSERT_EQ(placements.size(), 1u);
        // Same size as the scene, and the outline is filled without any offset. The recorded
        // placement must therefore already carry the position 10, 10 as well as the turn, warp and
        // mirroring.
        QImage outline(420, 320, QImage::Format_RGB32);
        outline.fill(Qt::white);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&outline);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(GlyphOutline(placements[0]), Qt::black);
        }
        const QImage painted = scene.surface.Image().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        int apart = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) {
                // Both pictures are reduced to ink or no ink at half grey, so small differences in
                // anti-aliasing count only where they cross that threshold.
                const bool inPainted = qGray(painted.pixel(x, y)) < 128;
                const bool inOutline = qGray(outline.pixel(x, y)) < 128;
                ink += inPainted;
                apart += inPainted != inOutline;
            }
        // Two blank pictures would agree perfectly, so a real amount of ink is required first.
        ASSERT_GT(ink, 500);
        // Fewer than one pixel in twenty may differ, measured against the painted ink: with 2000
        // ink pixels, at most 99.
        EXPECT_LT(apart, ink / 20) << apart << " of " << ink;
    }
}

} // namespace

// Large text has the same pixels, and text outlines the same points,
// whatever small text the painting thread drew before: after a thumbnail or
// a smaller label painted on the same pool thread they are what a fresh
// thread paints.
//
// The toolkit's pool is cut to one thread for these cases, so that every
// painting runs on the same thread; it is made anew first, so the thread
// starts having painted nothing.
#include "engine/ArtGlyphOutline.h"
#include "engine/ArtParallel.h"
#include "engine/Render.h"
#include "platform/Graphics.h"
#include "platform/ToolkitThread.h"

#include <QPainterPath>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

class OnePaintingThread : public testing::Test {
protected:
    void SetUp() override
    {
        (void)ParallelThreads(); // sets the pool's size on first use: before ours
        FThreads = Pool()->maxThreadCount();
        FreshThread();
        Pool()->setMaxThreadCount(1);
    }
    void TearDown() override
    {
        FreshThread();
        Pool()->setMaxThreadCount(FThreads);
    }
    // The pool's threads end; the next painting starts a new one.
    static void FreshThread() { ASSERT_TRUE(Pool()->waitForDone(60000)); }
    static QThreadPool* Pool() { return QThreadPool::globalInstance(); }

private:
    int FThreads = 0;
};

TDesign LargeDesign()
{
    TDesign design;
    design.Text = QStringLiteral("Grand Opening");
    design.Font = QStringLiteral("Liberation Sans");
    design.Size = 61; // 81 pixels: filled as paths
    return design;
}

QImage RenderOf(const TDesign& design, std::optional<double> zoom = {})
{
    TImageRenderOptions options;
    options.AutoSize = true;
    options.Zoom = zoom;
    return Render(design, options);
}

// A line painted through the canvas, as the engine paints its text.
QImage LineOf(int pixels, const TString& text)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(pixels * 8, pixels * 5 / 4);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().Style = bsClear;
    canvas.Font().SetName(u"Liberation Sans");
    canvas.Font().SetHeight(-pixels);
    canvas.TextOut(3, 0, text);
    return canvas.Target()->copy();
}

// Every point of a path, exactly.
std::vector<std::pair<double, double>> PointsOf(const QPainterPath& path)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

struct Before {
    const char* Name;
    std::function<void()> Paint;
};
const std::vector<Before>& Befores()
{
    static const std::vector<Before> befores = {
        // Their last new glyphs fall at sub-pixel places.
        {"a 13-pixel label", [] { LineOf(13, u"Sale ends on Friday!"); }},
        {"a 42-pixel label", [] { LineOf(42, u"Opening"); }},
        {"a label with a fallback font's mark", [] { LineOf(13, u"Sale \u2713 ends \u2713"); }},
        {"a thumbnail of the design at 0.2", [] { RenderOf(LargeDesign(), 0.2); }},
        {"a thumbnail of the design at 0.1", [] { RenderOf(LargeDesign(), 0.1); }},
    };
    return befores;
}

} // namespace

// Above 64 pixels the toolkit fills text as paths: a design (painted three
// times larger, in clusters of glyphs) and lines of 90 pixels (drawn whole).
TEST_F(OnePaintingThread, LargeTextIsTheSameAfterSmallTextOnTheSameThread)
{
    struct Large {
        const char* Name;
        std::function<QImage()> Paint;
    };
    const Large larges[] = {
        {"the design", [] { return RenderOf(LargeDesign()); }},
        {"a 90-pixel line", [] { return LineOf(90, u"Grand Opening"); }},
        // The mark is drawn from a fallback font, whose face is another.
        {"a 90-pixel line with a mark", [] { return LineOf(90, u"Grand \u2713 Opening"); }},
    };
    for (const Large& large : larges) {
        FreshThread();
        const QImage fresh = large.Paint();
        ASSERT_FALSE(fresh.isNull());
        for (const Before& before : Befores()) {
            SCOPED_TRACE(testing::Message() << large.Name << " after " << before.Name);
            FreshThread();
            // Painted once first, so its font is no longer new on the thread.
            ASSERT_TRUE(large.Paint() == fresh);
            before.Paint();
            EXPECT_TRUE(large.Paint() == fresh);
        }
    }
}

// The outlines of text (vector exports, text on a path) come from the same
// faces at any size.
TEST_F(OnePaintingThread, GlyphOutlinesAreTheSameAfterSmallTextOnTheSameThread)
{
    TGlyphPlacement placement;
    placement.Text = u"Grand Opening";
    TFont font;
    font.SetName(u"Liberation Sans");
    font.SetHeight(-13);
    placement.Font = font.LogFont();
    const auto outline = [&] {
        QPainterPath path;
        RunOnToolkitThread([&] { path = GlyphOutline(placement); });
        return PointsOf(path);
    };
    const auto fresh = outline();
    ASSERT_FALSE(fresh.empty());
    for (const Before& before : Befores()) {
        SCOPED_TRACE(before.Name);
        FreshThread();
        ASSERT_TRUE(outline() == fresh);
        before.Paint();
        EXPECT_TRUE(outline() == fresh);
    }
}

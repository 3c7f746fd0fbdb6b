// Gradients of stops: the stops' text, the ramp and the places by the rule's
// own numbers, and a window of the pattern equal to the same part of the
// whole one, for any number of threads, without touching bytes beyond it.
#include "engine/ArtDistance.h"
#include "engine/ArtGradientStops.h"
#include "engine/ArtParallel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(ArtGradientStops, StopsTextIsReadOrRefusedWithTheReason)
{
    const struct {
        const char* text;
        int count; // 0: refused
        const char* says;
    } cases[] = {
        {"#FF0000@0,#0000FF@100", 2, ""},
        {" #ff0000 @ 0 , 00ff00@50,#0000FF@100 ", 3, ""},
        {"#000000@0,#111111@10,#222222@20,#333333@30,#444444@40,#555555@50,#666666@60,#777777@70", 8, ""},
        {"#FF0000@0", 0, "2 to 8 stops"},
        {"#000000@0,#111111@10,#222222@20,#333333@30,#444444@40,#555555@50,#666666@60,#777777@70,#888888@80", 0,
         "2 to 8 stops"},
        {"#FF0000@50,#0000FF@10", 0, "in order"},
        {"#FF0000@0,#0000FF@101", 0, "beyond 100"},
        {"red@0,blue@100", 0, "#RRGGBB@POSITION"},
        {"#FF0000,#0000FF", 0, "#RRGGBB@POSITION"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString problem;
        const std::optional<TArtGradientStops> stops = ParseGradientStops(QString::fromLatin1(c.text), &problem);
        ASSERT_EQ(stops.has_value(), c.count > 0) << problem.toStdString();
        if (stops)
            EXPECT_EQ(stops->Count, c.count);
        else
            EXPECT_TRUE(problem.contains(QString::fromLatin1(c.says))) << problem.toStdString();
    }
    const TArtGradientStops stops = *ParseGradientStops(QStringLiteral("#ff8000@0,#00FF7f@35"));
    EXPECT_EQ(stops.Colors[0], RGB(255, 128, 0));
    EXPECT_EQ(GradientStopsText(stops), QStringLiteral("#FF8000@0,#00FF7F@35"));
}

TEST(ArtGradientStops, RampAndPlacesByTheRulesNumbers)
{
    TArtGradientStops stops = *ParseGradientStops(QStringLiteral("#000000@25,#FF0000@75,#0000FF@75"));
    const std::vector<std::uint8_t> ramp = GradientStopsRamp(stops);
    const auto red = [&](int t) { return int(ramp[3 * std::size_t(t) + 2]); };
    EXPECT_EQ(red(0), 0);   // before the first stop: its colour
    EXPECT_EQ(red(256), 0); // the first stop, at 1024 * 25 / 100
    EXPECT_EQ(red(512), 127); // 255 * 256 / 512, truncating
    EXPECT_EQ(ramp[3 * 1024], 255); // after the last: blue
    EXPECT_EQ(red(1024), 0);

    // Along 0 degrees over a 4-pixel-wide box: centres 1, 3, 5, 7 of 8 doubled.
    stops.Angle = 0;
    const TGradientPlace across(stops, TSize{4, 2});
    EXPECT_EQ(across.At(0, 0), 128);
    EXPECT_EQ(across.At(3, 1), 896);
    // 90 degrees goes upward: the bottom row is the start.
    stops.Angle = 90;
    const TGradientPlace up(stops, TSize{2, 4});
    EXPECT_EQ(up.At(0, 3), 128);
    EXPECT_EQ(up.At(1, 0), 896);
    // Round the centre of a 6 x 8 box: radius 100 percent of half of 10.
    stops.Radial = true;
    const TGradientPlace round(stops, TSize{6, 8});
    EXPECT_EQ(round.At(3, 4), std::min(1024, int(IntegerSqrt((2ull << 20) / 100)))); // (1, 1) doubled from the centre
    EXPECT_EQ(round.At(0, 0), int(IntegerSqrt((74ull << 20) / 100))); // (-5, -7) doubled: 880
    stops.Radius = 1; // r = 0: every pixel at the end
    EXPECT_EQ(TGradientPlace(stops, TSize{6, 8}).At(3, 4), 1024);
}

TEST(ArtGradientStops, WindowIsThatPartOfTheWholeForAnyThreads)
{
    for (const bool radial : {false, true}) {
        TArtGradientStops stops = *ParseGradientStops(QStringLiteral("#102030@0,#F0E0D0@40,#00FF00@100"));
        stops.Angle = 37;
        stops.Radial = radial;
        stops.CentreX = 30;
        const TSize full{640, 300};
        std::vector<std::uint8_t> whole(std::size_t(full.cx) * 3 * full.cy);
        SetParallelThreads(1);
        FillGradientStops(Rgb24View{whole.data(), full.cx, full.cy, full.cx * 3}, full, TPoint{0, 0}, stops, nullptr);
        SetParallelThreads(6);
        // A window of 200 x 250 at (100, 30), rows with guard bytes after them.
        const int w = 200, h = 250, stride = 3 * w + 5;
        std::vector<std::uint8_t> window(std::size_t(stride) * h, 0xA5);
        FillGradientStops(Rgb24View{window.data(), w, h, stride}, full, TPoint{100, 30}, stops, nullptr);
        SetParallelThreads(0);
        for (int y = 0; y < h; ++y) {
            ASSERT_EQ(0, std::memcmp(&window[std::size_t(y) * stride], &whole[(std::size_t(y + 30) * full.cx + 100) * 3],
                                     3 * std::size_t(w)))
                << "row " << y << (radial ? " radial" : " linear");
            for (int g = 3 * w; g < stride; ++g)
                ASSERT_EQ(window[std::size_t(y) * stride + g], 0xA5);
        }
    }
}

// An animation's frames: which value each sweep gives each frame, the text
// typing reveals, the settings a sweep may name and the ones it may not.
#include "export/Animation.h"

#include "document/DesignTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using ::testing::HasSubstr;

namespace {

std::vector<int> Values(const QStringList& sweeps, int frames, bool loop, int TDesign::*field,
                        const TDesign& design = TDesign{})
{
    const TAnimationPlan plan = MakeAnimationPlan(frames, 12, loop, sweeps);
    std::vector<int> values;
    for (int f = 0; f < frames; ++f)
        values.push_back(AnimationFrameDesign(design, plan, f).*field);
    return values;
}

} // namespace

TEST(Animation, SweepsReachTheirStopsAndLoopsCloseTheirCircle)
{
    using V = std::vector<int>;
    EXPECT_EQ(Values({"angle=0..360"}, 5, false, &TDesign::Angle), (V{0, 90, 180, 270, 360}));
    // A loop's last frame leads back into its first instead of repeating it.
    EXPECT_EQ(Values({"angle=0..360"}, 4, true, &TDesign::Angle), (V{0, 90, 180, 270}));
    EXPECT_EQ(Values({"glow-size=4..16..4"}, 5, false, &TDesign::GlowSize), (V{4, 10, 16, 10, 4}));
    EXPECT_EQ(Values({"letter-spacing=-5..10"}, 4, false, &TDesign::LetterSpacing), (V{-5, 0, 5, 10}));
    // One stop: from the design's own value; the project key and the name's
    // last word name the setting too.
    TDesign design;
    design.Blur = 40;
    EXPECT_EQ(Values({"Blur=0"}, 3, false, &TDesign::Blur, design), (V{40, 20, 0}));
    // ("spacing" alone names two settings now: letter and line spacing.)
    EXPECT_EQ(Values({"strength=0..60"}, 3, false, &TDesign::GlowStrength), (V{0, 30, 60}));
    // Two sweeps run together.
    const TAnimationPlan both = MakeAnimationPlan(3, 12, false, {"alpha=100..0", "angle=0..-90"});
    const TDesign last = AnimationFrameDesign(TDesign{}, both, 2);
    EXPECT_EQ(last.Alpha, 0);
    EXPECT_EQ(last.Angle, -90);
}

TEST(Animation, TypingRevealsWholeCharacters)
{
    TDesign design;
    design.Text = QStringLiteral("Hi\U0001F600!"); // the face is two UTF-16 units, one character
    const TAnimationPlan plan = MakeAnimationPlan(3, 12, false, {"typing"});
    EXPECT_EQ(AnimationFrameDesign(design, plan, 0).Text, QStringLiteral("H"));
    EXPECT_EQ(AnimationFrameDesign(design, plan, 1).Text, QStringLiteral("Hi\U0001F600").left(2));
    EXPECT_EQ(AnimationFrameDesign(design, plan, 2).Text, design.Text);
    const TAnimationPlan four = MakeAnimationPlan(4, 12, false, {"typing"});
    EXPECT_EQ(AnimationFrameDesign(design, four, 2).Text, QStringLiteral("Hi\U0001F600"));
}

TEST(Animation, FrameDurationsKeepTheRate)
{
    const TAnimationPlan plan = MakeAnimationPlan(3, 7, false, {});
    EXPECT_EQ(FrameTicks(plan, 0, 1000) + FrameTicks(plan, 1, 1000) + FrameTicks(plan, 2, 1000), 429); // 3 / 7 s
    EXPECT_EQ(FrameTicks(plan, 0, 100), 14);
    EXPECT_EQ(FrameTicks(plan, 1, 100), 15);
}

TEST(Animation, SweepsASettingCannotTakeAreRefused)
{
    const struct {
        const char* sweep;
        const char* says;
    } refused[] = {
        {"wobble=0..3", "not a numeric setting"},
        {"font=0..3", "not a numeric setting"},       // text, not a number
        {"bold=0..1", "not a numeric setting"},       // a switch
        {"size=0..80", "from 1 to 200"},
        {"angle=0..720", "from -360 to 360"},
        {"angle=zero..90", "not \"zero\""},
        {"angle", "SETTING=A..B"},
        {"offset=0..3", "not a numeric setting"},     // offset-x or offset-y
    };
    for (const auto& r : refused) {
        try {
            ParseAnimationSweep(r.sweep);
            ADD_FAILURE() << "accepted: " << r.sweep;
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), HasSubstr(r.says)) << r.sweep;
        }
    }
}

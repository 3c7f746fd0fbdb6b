// Shaping with OpenType features: the standard ligatures on and off change
// the glyphs of "office"; characters the face lacks are left to the
// toolkit's fallback at their pen positions; a design turning ligatures off
// draws other pixels than one that leaves them on, which draws as ever.
#include "engine/Design.h"
#include "engine/Render.h"
#include "platform/ShapedText.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {
// DejaVu Serif (fonts-dejavu-core, installed by the setup script) has
// ligatures for "ffi" and "fi".
TLogFont Serif(TFontFeatures features = {})
{
    TLogFont log;
    log.FaceName = u"DejaVu Serif";
    log.Height = -48;
    log.Features = features;
    return log;
}
} // namespace

TEST(ShapedText, LigaturesOnAndOffChangeTheGlyphsOfOffice)
{
    TFontFeatures off;
    off.Ligatures = false;
    const TShapedLine joined = ShapeLine(Serif(), QStringLiteral("office"));
    const TShapedLine apart = ShapeLine(Serif(off), QStringLiteral("office"));
    ASSERT_TRUE(joined.Valid);
    ASSERT_TRUE(apart.Valid);
    EXPECT_EQ(apart.Glyphs.size(), 6u);
    EXPECT_LT(joined.Glyphs.size(), apart.Glyphs.size());
    EXPECT_TRUE(joined.Fallbacks.empty());
}

TEST(ShapedText, CharactersTheFaceLacksFallBackAtTheirPenPositions)
{
    TFontFeatures off;
    off.Ligatures = false;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\x89");
    const TShapedLine line = ShapeLine(Serif(off), QStringLiteral("fit ") + emoji + QStringLiteral(" fin"));
    ASSERT_TRUE(line.Valid);
    ASSERT_EQ(line.Fallbacks.size(), 1u);
    EXPECT_EQ(line.Fallbacks[0].Text, emoji);
    const TShapedLine before = ShapeLine(Serif(off), QStringLiteral("fit "));
    EXPECT_DOUBLE_EQ(line.Fallbacks[0].X, before.Advance);
    EXPECT_EQ(line.Glyphs.size(), 8u); // "fit " and " fin"
    EXPECT_GT(line.Advance, line.Glyphs.back().Position.x());
}

TEST(ShapedText, ADesignDrawsItsFeaturesAndOneWithoutThemAsEver)
{
    TDesign design;
    design.Text = QStringLiteral("office");
    design.Font = QStringLiteral("DejaVu Serif");
    design.Size = 40;
    TImageRenderOptions options;
    options.ClientSize = QSize(300, 80);
    const QImage asEver = Render(design, options);
    design.Ligatures = false;
    const QImage apart = Render(design, options);
    EXPECT_NE(apart, asEver);
    design.Ligatures = true;
    EXPECT_EQ(Render(design, options), asEver);
}

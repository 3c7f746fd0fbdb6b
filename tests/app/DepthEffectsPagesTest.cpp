// The depth effects' pages in the window: every depth field has its control,
// a loaded design shows in them and is what the window then holds, each
// effect is off and its controls disabled until switched on, and undo takes
// a change back with the preview.
#include "app/DepthEffectsPages.h"
#include "app/DesignBindings.h"
#include "app/DesignHistory.h"
#include "app/MainForms.h"
#include "document/DesignTable.h"
#include "engine/ArtLabel.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {
// Adds to the shown window a way to let queued work finish and a copy of the preview's pixels that
// can be compared.
class DepthEffectsPagesTest : public ShownWindowTest {
protected:
    void Settle()
    {
        // The second round picks up what the first one leaves queued, such as a timer started by
        // an event it handled.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    std::vector<std::uint8_t> Preview()
    {
        TBitmap capture;
        form->ArtLabel()->CaptureImage(capture, clBtnFace);
        std::vector<std::uint8_t> pixels;
        // Copies three bytes per pixel, row by row, without any padding between rows, so two
        // captures are equal only when their visible pixels are.
        for (int y = 0; y < capture.Height(); ++y)
            pixels.insert(pixels.end(), capture.ScanLine(y), capture.ScanLine(y) + 3 * capture.Width());
        return pixels;
    }
};

// The rows of the depth effects' sections.
bool IsDepthRow(const TDesignRow& row)
{
    static const std::set<std::u16string> sections{u"bevel",   u"innershadow", u"innerglow",     u"stroke2",
                                                   u"extrude", u"reflection",  u"gradientstops"};
    return sections.contains(row.Section);
}
} // namespace

// Goes round once: a test value is put into each depth field of a design, the design is loaded
// into the window, and the design read back from the controls is compared field by field. A field
// whose control is not wired in either direction keeps its old value and fails.
TEST_F(DepthEffectsPagesTest, EveryDepthFieldShowsAsLoadedAndIsWhatTheWindowHolds)
{
    TDesign design;
    int rows = 0;
    for (const TDesignRow& row : DesignRows()) {
        if (!IsDepthRow(row))
            continue;
        ++rows;
        // Matched by the address of the row, not by its name, so a binding has to point into the
        // same table that DesignRows() returns.
        const auto binding = std::find_if(DesignBindings().begin(), DesignBindings().end(),
                                          [&](const TDesignBinding& b) { return b.Row == &row; });
        ASSERT_NE(binding, DesignBindings().end()) << QString::fromStdU16String(row.Name).toStdString();
        EXPECT_TRUE(ControlPresent(*binding, *form));
        // A value other than the start-up one, within the row's range.
        VisitField(row, design, [&](auto& value) {
            using T = std::decay_t<decltype(value)>;
            // An int takes the row's minimum, or one more when it already holds the minimum: with
            // a minimum of 0, a start of 5 becomes 0 and a start of 0 becomes 1.
            if constexpr (std::is_same_v<T, bool>)
                value = true;
            else if constexpr (std::is_same_v<T, QString>)
                value = QStringLiteral("#102030@0,#405060@100");
            else if constexpr (std::is_same_v<T, int>)
                value = row.Kind == TDesignFieldKind::Colour ? 0x00123456 : value == row.Min ? row.Min + 1 : row.Min;
        });
    }
    // Keeps the test from passing on nothing if the section names stop matching the table.
    EXPECT_GE(rows, 40);
    ShowDesignAsLoaded(*form, design, [](const TDesignRow&) { return true; });
    Settle();
    const TDesign shown = DesignShown(*form);
    for (const TDesignRow& row : DesignRows())
        if (IsDepthRow(row)) {
            EXPECT_TRUE(SameField(row, shown, design)) << QString::fromStdU16String(row.Name).toStdString();
        }
}

TEST_F(DepthEffectsPagesTest, OffAtStartUpWithTheControlsDisabledUntilSwitchedOn)
{
    const TDesign shown = DesignShown(*form);
    EXPECT_FALSE(shown.Bevel || shown.InnerShadow || shown.InnerGlow || shown.Stroke2 || shown.Extrude ||
                 shown.Reflection);
    QWidget* size = TDepthEffectsPages::Control(*form, QStringLiteral("BevelSizeSpinEdit"));
    auto* bevel = qobject_cast<QCheckBox*>(TDepthEffectsPages::Control(*form, QStringLiteral("BevelCheckBox")));
    ASSERT_TRUE(size && bevel);
    EXPECT_FALSE(size->isEnabled());
    // click() goes the way of a person's click and does nothing on a disabled box, so this also
    // shows that the switch itself is enabled.
    bevel->click();
    EXPECT_TRUE(size->isEnabled());
    EXPECT_FALSE(size->toolTip().isEmpty());
}

TEST_F(DepthEffectsPagesTest, UndoTakesADepthChangeBackWithThePreview)
{
    form->SizeSpinEdit->SetValue(60);
    Settle();
    auto* extrude = qobject_cast<QCheckBox*>(TDepthEffectsPages::Control(*form, QStringLiteral("ExtrudeCheckBox")));
    ASSERT_TRUE(extrude);
    // Taken after the size change has settled, so the later comparison covers the extrusion alone.
    const std::vector<std::uint8_t> before = Preview();
    extrude->click();
    Settle();
    EXPECT_NE(Preview(), before);
    QAction* undo = form->findChild<QAction*>("UndoAction");
    // The name shows that the extrusion is the latest step, apart from the size change before it.
    // One undo must therefore give back the preview at size 60, not the start-up one.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Extrude"));
    undo->trigger();
    Settle();
    EXPECT_FALSE(extrude->isChecked());
    EXPECT_EQ(Preview(), before);
}

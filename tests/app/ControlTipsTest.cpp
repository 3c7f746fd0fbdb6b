// What the window's controls say about themselves: every enabled control a
// person can reach has a tooltip, a value box's names its range and unit,
// the three sizes have names of their own, and a number typed outside a
// box's range is shown as the value it became.
#include "app/Controls.h"
#include "app/EffectPanel.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {
// The tip Qt shows over a control: its own, or its container's when the
// control has none (the texture box inside its frame).
QString ShownTip(const QWidget& control)
{
    if (!control.toolTip().isEmpty())
        return control.toolTip();
    return control.parentWidget() ? control.parentWidget()->toolTip() : QString();
}

bool IsControl(const QWidget& widget)
{
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget)
           || qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const TShape*>(&widget)
           || qobject_cast<const TImage*>(&widget) || qobject_cast<const TClickLabel*>(&widget)
           || qobject_cast<const QTabBar*>(&widget)
           || (qobject_cast<const QLineEdit*>(&widget) && !qobject_cast<const QAbstractSpinBox*>(widget.parent())
               && !qobject_cast<const QComboBox*>(widget.parent()));
}
} // namespace

class ControlTipsTest : public ShownWindowTest {};

TEST_F(ControlTipsTest, EveryEnabledControlHasATooltip)
{
    // Switch every group on, so that the controls they hold are enabled too.
    for (QCheckBox* groupSwitch : {form->TextureCheckBox, form->GradualCheckBox, form->ShadowCheckBox,
                                   form->StrokeCheckBox, form->GlowCheckBox})
        groupSwitch->setChecked(true);
    form->ImagePart().SizeModeComboBox->setCurrentIndex(2); // Fixed: width and height on
    QCoreApplication::processEvents();
    int walked = 0;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        // Qt's own parts (the menu bar's overflow button) are not the window's controls.
        if (!IsControl(*widget) || !widget->isEnabled() || widget->window() != form.get()
            || widget->objectName().startsWith("qt_"))
            continue;
        ++walked;
        EXPECT_FALSE(ShownTip(*widget).isEmpty()) << widget->objectName().toStdString();
    }
    EXPECT_GT(walked, 40); // the walk reached the window's controls
}

TEST_F(ControlTipsTest, ValueBoxesNameTheirRangeAndUnitAndTheSizesAreTold)
{
    struct TipCase {
        TSpinEdit* Box;
        const char* Range;
    };
    const TipCase cases[] = {
        {form->SizeSpinEdit, "1 to 200 pt"},       {form->AngleSpinEdit, "-360 to 360\u00b0"},
        {form->AlphaSpinEdit, "0 to 100%"},        {form->OffsetXSpinEdit, "-20 to 20 px"},
        {form->GlowSizeSpinEdit, " px"},           {form->ImagePart().MarginSpinEdit, "0 to 1000 px"},
    };
    for (const TipCase& c : cases)
        EXPECT_TRUE(c.Box->toolTip().contains(QString::fromUtf8(c.Range))) << c.Box->toolTip().toStdString();

    // Font size, Glow size and Image size: no two labels both say "Size:".
    QStringList texts;
    for (const QLabel* label : form->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_FALSE(texts.contains("Size:"));
    for (const char* name : {"Font size (pt):", "Glow size (px):", "Image size:", "Angle (\u00b0):", "Alpha (%):"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(name))) << name;
}

TEST_F(ControlTipsTest, ANumberTypedOutsideTheRangeShowsAsTheValueItBecame)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct TypedCase {
        const char* How;
        Qt::Key End;
    };
    for (const TypedCase& c : {TypedCase{"Enter", Qt::Key_Return}, TypedCase{"Tab", Qt::Key_Tab}}) {
        SCOPED_TRACE(c.How);
        form->SizeSpinEdit->setFocus();
        form->SizeSpinEdit->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(form->SizeSpinEdit, "250");
        EXPECT_EQ(form->SizeSpinEdit->Text(), "250");
        QTest::keyClick(QApplication::focusWidget(), c.End);
        EXPECT_EQ(form->SizeSpinEdit->Text(), "200");
        EXPECT_EQ(form->SizeSpinEdit->Value(), 200);
        EXPECT_TRUE(QToolTip::text().contains("250 is outside 1 to 200")) << QToolTip::text().toStdString();
        QToolTip::hideText();
    }

    // The font dialog offers larger sizes than the box holds: said the same way.
    FontChoice big;
    big.face = form->FontCombox->currentText();
    big.size = 250;
    dialogs->fonts.push_back(big);
    form->FontButtonClick();
    EXPECT_EQ(form->SizeSpinEdit->Text(), "200");
    EXPECT_TRUE(QToolTip::text().contains("250 is outside 1 to 200")) << QToolTip::text().toStdString();
}

// The preview's zoom and pan: the View menu's keys, Ctrl+wheel and a double
// click change the zoom the image is shown at (beside its size); a middle
// drag pans a picture larger than the preview; a close look at a huge image
// stops at a bounded render.
#include "app/ImagePreview.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
class PreviewZoomTest : public ShownWindowTest {
protected:
    bool Show(QWidget& window) override { return ShowActive(window); }
    TMainFormImage& Part() { return form->ImagePart(); }
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void Key(int key)
    {
        QTest::keyClick(form->TextEdit, Qt::Key(key), Qt::ControlModifier);
        Settle();
    }
    QString Zoom() const { return form->ImagePart().ZoomLabel->text(); }
};

void Wheel(QWidget& widget, int notches)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &wheel);
}
} // namespace

TEST_F(PreviewZoomTest, KeysWheelAndDoubleClickZoomAndTheZoomShowsBesideTheSize)
{
    // At start-up the label is the preview, at 100 %.
    EXPECT_EQ(Zoom(), "100 % \u00b7 685 x 130 px");
    Key(Qt::Key_Plus);
    EXPECT_EQ(Zoom(), "125 % \u00b7 685 x 130 px");
    EXPECT_TRUE(Part().Preview->isVisible());
    EXPECT_NEAR(Part().Preview->Image().width(), 685 * 1.25, 2);
    Key(Qt::Key_Minus); // back across 100 %: stops there, the label again
    EXPECT_EQ(Zoom(), "100 % \u00b7 685 x 130 px");
    EXPECT_FALSE(Part().Preview->isVisible());
    Key(Qt::Key_Minus);
    EXPECT_EQ(Zoom(), "80 % \u00b7 685 x 130 px");
    Key(Qt::Key_0);
    EXPECT_TRUE(Part().ZoomIsFit());
    EXPECT_FALSE(Part().Preview->isVisible());

    // Fit to text at 2x: shown whole below 100 %; Ctrl+1 shows it at its size.
    Part().SizeModeComboBox->setCurrentIndex(1);
    Part().ScaleComboBox->setCurrentIndex(1);
    Settle();
    const QSize full = Part().Preview->Image().size() / Part().ShownZoom();
    EXPECT_LT(Part().ShownZoom(), 1.0);
    Key(Qt::Key_1);
    EXPECT_DOUBLE_EQ(Part().ShownZoom(), 1.0);
    EXPECT_NEAR(Part().Preview->Image().width(), full.width(), 2);
    EXPECT_TRUE(Zoom().startsWith("100 % \u00b7 "));

    // Ctrl+wheel over the picture, and a double click between fit and 100 %.
    Wheel(*Part().Preview, -1);
    Settle();
    EXPECT_DOUBLE_EQ(Part().ShownZoom(), 0.8);
    QTest::mouseDClick(Part().Preview, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(Part().ZoomIsFit());
    QTest::mouseDClick(Part().Preview, Qt::LeftButton);
    Settle();
    EXPECT_DOUBLE_EQ(Part().ShownZoom(), 1.0);

    // A wheel without Ctrl leaves the zoom alone.
    QWheelEvent plain(QPointF(5, 5), Part().Preview->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Part().Preview, &plain);
    EXPECT_DOUBLE_EQ(Part().ShownZoom(), 1.0);
}

TEST_F(PreviewZoomTest, AMiddleDragPansAPictureLargerThanThePreviewWithinItsEdges)
{
    Part().SizeModeComboBox->setCurrentIndex(2); // Fixed 800 x 200: wider than the preview
    Settle();
    Key(Qt::Key_1);
    TImagePreview& preview = *Part().Preview;
    const QPoint centred = preview.PictureOrigin();
    EXPECT_LT(centred.x(), 0);
    const QPoint from(preview.width() / 2, preview.height() / 2);
    QTest::mousePress(&preview, Qt::MiddleButton, Qt::NoModifier, from);
    QTest::mouseMove(&preview, from + QPoint(30, 0));
    QTest::mouseRelease(&preview, Qt::MiddleButton, Qt::NoModifier, from + QPoint(30, 0));
    EXPECT_EQ(preview.PictureOrigin(), centred + QPoint(30, 0));
    // Never past the picture's edges: its corner stops at the preview's.
    preview.SetPan(QPoint(100000, 100000));
    EXPECT_EQ(preview.PictureOrigin(), QPoint(0, 0));
    preview.SetPan(QPoint(-100000, -100000));
    EXPECT_EQ(preview.PictureOrigin() + QPoint(preview.Image().width(), preview.Image().height()),
              QPoint(preview.width(), preview.height()));
}

TEST_F(PreviewZoomTest, ACloseLookAtAHugeImageStopsAtABoundedRender)
{
    Part().SizeModeComboBox->setCurrentIndex(2);
    Part().WidthSpinEdit->SetValue(16384);
    Part().HeightSpinEdit->SetValue(12000);
    Settle();
    Key(Qt::Key_1);
    const QSize shown = Part().Preview->Image().size();
    EXPECT_LE(qint64(shown.width()) * shown.height(), TMainFormImage::kMaxViewPixels * 101 / 100);
    EXPECT_LT(Part().ShownZoom(), 1.0);
    EXPECT_TRUE(Zoom().endsWith("16384 x 12000 px"));
}

TEST_F(PreviewZoomTest, SpaceHeldOverThePictureDragsItButASpaceTypedInTheTextStaysASpace)
{
    Part().SizeModeComboBox->setCurrentIndex(2); // Fixed 800 x 200: larger than the preview
    Settle();
    Key(Qt::Key_1);
    TImagePreview& preview = *Part().Preview;
    const QPoint middle(preview.width() / 2, preview.height() / 2);
    // The mouse rests on the picture (the offscreen screen moves no pointer).
    preview.setAttribute(Qt::WA_UnderMouse, true);

    // Typing in the text with the mouse resting on the picture.
    form->TextEdit->setFocus();
    form->TextEdit->setText(QStringLiteral("Summer"));
    QTest::keyClick(form->TextEdit, Qt::Key_Space);
    EXPECT_EQ(form->TextEdit->text(), "Summer ");

    // With the focus elsewhere, Space held and a left drag pan.
    form->CloseButton->setFocus();
    const QPoint before = preview.PictureOrigin();
    QTest::keyPress(form->CloseButton, Qt::Key_Space);
    QTest::mousePress(&preview, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(&preview, middle + QPoint(-25, 0));
    QTest::mouseRelease(&preview, Qt::LeftButton, Qt::NoModifier, middle + QPoint(-25, 0));
    QTest::keyRelease(form->CloseButton, Qt::Key_Space);
    EXPECT_EQ(preview.PictureOrigin(), before + QPoint(-25, 0));
    EXPECT_TRUE(form->isVisible()); // the Space went to the pan, not to the Close button
}

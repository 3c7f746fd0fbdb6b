// The window's print row and Animate dialog: a project's print resolution
// survives the window's load and save, the DPI box is an undo step and
// shows the print size, and the dialog's animation is the one lettrivex-render
// makes of the same design, its first frame the window's still export.
#include "app/AnimateDialog.h"
#include "app/MainForms.h"
#include "app/PrintSizeBox.h"
#include "app/Controls.h"
#include "app/MainFormImage.h"
#include "export/ImageFormats.h"
#include "support/MainWindowFixture.h"
#include "support/PngBytes.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QCheckBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using ::testing::HasSubstr;

namespace {

class PrintAndAnimateTest : public ShownWindowTest {
protected:
    TSpinEdit* Dpi() { return form->findChild<TSpinEdit*>("DpiSpinEdit"); }
    QString Path(const QString& name) const { return folder.filePath(name); }
};

} // namespace

TEST(PrintSizeText, MillimetresAndInchesAtTheResolution)
{
    EXPECT_EQ(PrintSizeText(QSize(600, 300), 300), QString("50.8 x 25.4 mm \u00b7 2.00 x 1.00 in"));
    EXPECT_EQ(PrintSizeText(QSize(685, 130), 96), QString("181.2 x 34.4 mm \u00b7 7.14 x 1.35 in"));
}

TEST_F(PrintAndAnimateTest, TheProjectsResolutionSurvivesTheWindow)
{
    ASSERT_NE(Dpi(), nullptr);
    EXPECT_EQ(Dpi()->Value(), 96);
    WriteFile(Path("print.art"), "[text]\nText=Poster\n[print]\nDpi=300\n");
    form->OpenProjectFile(Path("print.art"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Dpi()->Value(), 300);
    form->SaveProject(Path("saved.art"));
    EXPECT_THAT(ReadExisting(Path("saved.art")).toStdString(), HasSubstr("[print]\nDpi=300\n"));
    auto* size = form->findChild<QLabel*>("PrintSizeLabel");
    form->findChild<TPrintSizeBox*>()->ShowPrintSize();
    EXPECT_EQ(size->text(), PrintSizeText(QSize(Label().Width(), Label().Height()), 300));

    // The window's PNG says the resolution, and so does its PDF's page.
    form->ExportImage(Path("poster.png"), FilterIndexOf(ExportFormat::Png));
    const QByteArray pHYs = PngChunks(ReadExisting(Path("poster.png")))["pHYs"];
    ASSERT_EQ(pHYs.size(), 9);
    EXPECT_EQ(Be32(pHYs, 0), 11811u); // pixels a metre at 300 dpi
    form->ExportImage(Path("poster.pdf"), FilterIndexOf(ExportFormat::Pdf));
    const QByteArray pdf = ReadExisting(Path("poster.pdf"));
    const qsizetype box = pdf.indexOf("/MediaBox [");
    ASSERT_GE(box, 0);
    const QList<QByteArray> corners = pdf.mid(box + 11, pdf.indexOf(']', box) - box - 11).simplified().split(' ');
    ASSERT_EQ(corners.size(), 4);
    EXPECT_NEAR(corners[2].toDouble() - corners[0].toDouble(), Label().Width() * 72.0 / 300, 1e-3);
    EXPECT_NEAR(corners[3].toDouble() - corners[1].toDouble(), Label().Height() * 72.0 / 300, 1e-3);

    Dpi()->setFocus();
    QTest::keyClick(Dpi(), Qt::Key_Up);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Dpi()->Value(), 301);
    QAction* undo = form->findChild<QAction*>("UndoAction");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), QString("Undo Print Resolution"));
    undo->trigger();
    EXPECT_EQ(Dpi()->Value(), 300);
}

TEST_F(PrintAndAnimateTest, AFixedSizeIsTypedInMillimetresOrInches)
{
    auto* box = form->findChild<TPrintSizeBox*>();
    ASSERT_NE(box, nullptr);
    form->ImagePart().SizeModeComboBox->setCurrentIndex(2); // Fixed
    Dpi()->SetValue(300);
    box->ShowPrintSize();
    EXPECT_TRUE(box->PrintWidthSpinBox->isVisibleTo(form.get()));
    EXPECT_FALSE(box->PrintSizeLabel->isVisibleTo(form.get()));
    EXPECT_DOUBLE_EQ(box->PrintWidthSpinBox->value(), 67.73); // 800 px at 300 dpi, to the hundredth of a mm

    box->PrintWidthSpinBox->setValue(50.8);
    emit box->PrintWidthSpinBox->editingFinished();
    EXPECT_EQ(form->ImagePart().WidthSpinEdit->Value(), 600);
    box->PrintUnitComboBox->setCurrentIndex(1); // inches
    EXPECT_DOUBLE_EQ(box->PrintWidthSpinBox->value(), 2.0);
    box->PrintHeightSpinBox->setValue(0.5);
    emit box->PrintHeightSpinBox->editingFinished();
    EXPECT_EQ(form->ImagePart().HeightSpinEdit->Value(), 150);
    // Beyond the largest side the fixed size stops at it.
    box->PrintWidthSpinBox->setValue(1000);
    emit box->PrintWidthSpinBox->editingFinished();
    EXPECT_EQ(form->ImagePart().WidthSpinEdit->Value(), 16384);
}

TEST_F(PrintAndAnimateTest, TheDialogsAnimationStartsAtTheStillImage)
{
    form->GlowCheckBox->setChecked(true);
    TAnimateDialog dialog(*form);
    // A design with a glow pulses it, out and back.
    const TAnimationPlan plan = dialog.Plan();
    ASSERT_EQ(plan.Sweeps.size(), 1u);
    EXPECT_EQ(SweepName(*plan.Sweeps.front().Row), QString("glow-size"));
    EXPECT_EQ(plan.Sweeps.front().Stops.front(), plan.Sweeps.front().Stops.back());
    // Four frames, none the same as the one before (an encoder may merge those).
    dialog.FramesSpinEdit->SetValue(4);
    dialog.Preview();
    EXPECT_EQ(dialog.PreviewFrames().size(), 4u);

    dialog.ExportTo(Path("pulse.webp"));
    form->ExportImage(Path("still.webp"), FilterIndexOf(ExportFormat::Webp));
    QImageReader frames(Path("pulse.webp"));
    EXPECT_EQ(frames.imageCount(), 4);
    EXPECT_EQ(frames.read().convertToFormat(QImage::Format_RGB32),
              QImage(Path("still.webp")).convertToFormat(QImage::Format_RGB32));

    dialog.SettingComboBox->setCurrentIndex(1); // typing
    dialog.ExportTo(Path("typed.gif"));
    EXPECT_EQ(QImageReader(Path("typed.gif")).imageCount(), 4);
}

// The export's choices: the name offered from the text, the size checked
// before a name is asked for, the JPEG's quality, the true-alpha PNG among
// the file types, and the colour dialog shown live in the preview.
#include "app/DesignHistory.h"
#include "app/ImageExport.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "export/ImageFormats.h"
#include "support/FakeFormDialogs.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {
// The tests press the main window's export button and text colour shape while fake dialogs answer:
// a test queues answers in `dialogs` before it acts, then reads back what the window offered or
// reported. With no image target or colour queued the dialog counts as cancelled, while with no
// JPEG quality queued the offered one is accepted. The recorded lists keep growing within a test,
// so a later size check counts earlier clicks too. The file name rules are checked apart from the
// window, straight on PictureNameFromText.
class ExportChoicesTest : public ShownWindowTest {
protected:
    // Runs several passes so that work queued by one pass is handled before the checks read the
    // window.
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};
} // namespace

TEST(PictureNameFromTextTest, MakesAFileNameOfTheText)
{
    // Slashes and leading dots go and runs of white space become one space, so "  Sale  50% / off
    // " gives "Sale 50% off". Text that leaves nothing falls back to "Lettrivex". The long text is
    // cut to 60 characters, which here falls at a word's end.
    const struct {
        const char* Text;
        const char* Name;
    } cases[] = {
        {"Grand Opening Weekend Sale", "Grand Opening Weekend Sale"},
        {"  Sale  50% / off  ", "Sale 50% off"},
        {"../secret", "secret"},
        {"Tab\there", "Tab here"},
        {"", "Lettrivex"},
        {" / ", "Lettrivex"},
        {"An extremely long line of text that goes on well past what a file name should hold",
         "An extremely long line of text that goes on well past what a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureNameFromText(QString::fromUtf8(c.Text)).toStdString(), c.Name) << c.Text;
}

TEST_F(ExportChoicesTest, TheNameComesFromTheTextAndATooLargeImageIsSaidBeforeAsking)
{
    form->TextEdit->setText(QStringLiteral("Summer Fair"));
    form->SaveasButton->click(); // cancelled
    ASSERT_EQ(dialogs->suggestedNames.size(), 1);
    EXPECT_EQ(dialogs->suggestedNames[0], "Summer Fair");

    // 16384 x 200 at 4x: beyond what can be made; no dialog, the reason shown.
    TMainFormImage& image = form->ImagePart();
    image.SizeModeComboBox->setCurrentIndex(2);
    image.WidthSpinEdit->SetValue(16384);
    // Index 3 is the 4x scale, so the picture would be 16384 * 4 = 65536 pixels wide.
    image.ScaleComboBox->setCurrentIndex(3);
    Settle();
    form->SaveasButton->click();
    // Still the one name from the first click: the second was refused before the dialog opened.
    EXPECT_EQ(dialogs->suggestedNames.size(), 1);
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].contains("16384")) << dialogs->errors[0].toStdString();
}

TEST_F(ExportChoicesTest, AJpegIsSavedAtTheQualityChosenAndAtOneHundredAtFirst)
{
    const int jpeg = FilterIndexOf(ExportFormat::Jpeg);
    const QString best = folder.filePath("best.jpg");
    const QString small = folder.filePath("small.jpg");
    // Called directly, the export asks for no quality, so this file gives the reference bytes and
    // adds nothing to qualitiesOffered.
    form->ExportImage(folder.filePath("direct.jpg"), jpeg); // as it always was
    dialogs->imageTargets.push_back({best, jpeg});
    form->SaveasButton->click();
    dialogs->imageTargets.push_back({small, jpeg});
    dialogs->jpegQualities.push_back(30);
    form->SaveasButton->click();
    // The second offer is still 100 because the first export accepted 100; the 30 is chosen only
    // after this offer.
    EXPECT_EQ(dialogs->qualitiesOffered, QList<int>({100, 100}));
    QFile bestFile(best), smallFile(small), direct(folder.filePath("direct.jpg"));
    ASSERT_TRUE(bestFile.open(QIODevice::ReadOnly) && smallFile.open(QIODevice::ReadOnly)
                && direct.open(QIODevice::ReadOnly));
    const QByteArray bestBytes = bestFile.readAll();
    EXPECT_EQ(bestBytes, direct.readAll()); // quality 100 unless asked
    EXPECT_LT(smallFile.size(), bestBytes.size());
    EXPECT_EQ(QImageReader(small).size(), QSize(Label().Width(), Label().Height()));

    // The next JPEG offers the last quality; Cancel there writes nothing.
    dialogs->imageTargets.push_back({folder.filePath("never.jpg"), jpeg});
    // An empty optional is Cancel in the quality dialog, unlike an empty queue.
    dialogs->jpegQualities.push_back(std::nullopt);
    form->SaveasButton->click();
    EXPECT_EQ(dialogs->qualitiesOffered.last(), 30);
    EXPECT_FALSE(QFile::exists(folder.filePath("never.jpg")));
}

TEST_F(ExportChoicesTest, ThePngWithAlphaIsAFileTypeBesideTheKeyColourPng)
{
    const QStringList types = ExportFilterList();
    EXPECT_TRUE(types.contains("Portable Network Graphics (*.png)"));
    EXPECT_TRUE(types.contains("PNG with alpha channel (*.png)"));
    const QString path = folder.filePath("alpha.png");
    // Both PNG types share the .png extension, so only the filter index can select the alpha one.
    dialogs->imageTargets.push_back({path, FilterIndexOf(ExportFormat::PngAlpha)});
    form->SaveasButton->click();
    // A missing or unreadable file fails here too, since a null QImage has no alpha channel.
    EXPECT_TRUE(QImage(path).hasAlphaChannel());
}

TEST_F(ExportChoicesTest, TheColourDialogShowsEachColourTriedAndCancelPutsTheFirstBack)
{
    // Records the starting design first, so that the count below is a baseline for later steps.
    form->History().Record();
    const int steps = form->History().Stack().count();
    const TColor first = form->TextColorShape->BrushColor();
    QList<TColor> shownWhileOpen;
    dialogs->tried = {0x0000FF, 0x00FF00};
    // Reads the label's font while the dialog is still open; a read after it closes would see only
    // the final colour.
    dialogs->afterTry = [&](TColor) { shownWhileOpen << form->ArtLabel()->Font().Color(); };
    form->TextColorShapeMouseDown(form->TextColorShape, Qt::LeftButton, QPoint());
    Settle();
    EXPECT_EQ(shownWhileOpen, QList<TColor>({0x0000FF, 0x00FF00})); // the preview followed each try
    EXPECT_EQ(form->TextColorShape->BrushColor(), first); // cancelled: the first colour is back
    EXPECT_EQ(form->ArtLabel()->Font().Color(), first);
    // Had a tried colour stayed in the design, this Record would add a step.
    form->History().Record();
    EXPECT_EQ(form->History().Stack().count(), steps); // no undo step

    dialogs->tried = {0x0000FF};
    // The colour tried differs from the one chosen, so a step recorded for the try would make the
    // count rise by two.
    dialogs->colors.push_back(0x00FF00);
    form->TextColorShapeMouseDown(form->TextColorShape, Qt::LeftButton, QPoint());
    Settle();
    form->History().Record();
    EXPECT_EQ(form->TextColorShape->BrushColor(), 0x00FF00);
    EXPECT_EQ(form->History().Stack().count(), steps + 1); // one step, for the colour chosen
}

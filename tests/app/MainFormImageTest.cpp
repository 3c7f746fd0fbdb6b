// The window's image part: the start-up state untouched, the preview of the
// whole image with its zoom, the copy equal to the export, the background
// picture control, and the [image] and [background] sections of a project.
#include "app/Controls.h"
#include "app/ImagePreview.h"
#include "app/ImageRender.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "support/FakeFormDialogs.h"
#include "support/MainWindowFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Shared ground for the tests: form, dialogs, folder and Label() come from the base fixture, and
// the helpers here let queued events run, write pictures to disk and read an export back. Tests
// change the window's controls, settle, then compare the preview, clipboard or project text with
// what the exporter writes.
class MainFormImageTest : public ShownWindowTest {
protected:
    TMainFormImage& Part() { return form->ImagePart(); }
    // Three rounds, because handling one event can post another that a single pass need not reach.
    // Call it after changing controls and before reading the preview, its zoom or its visibility.
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QString SavePicture(const QString& name, const QImage& image)
    {
        // A failed save is only a non-fatal failure, since the ASSERT macros cannot be used in a
        // function that returns a value. The path is returned either way.
        const QString path = Path(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Exports through the form and loads the file again, so comparisons cover what really reached
    // the disk. The name depends on the index alone: a second call with the same index writes to
    // the same path. An unreadable file comes back as a null image. The tests use index 1 for the
    // opaque export and 5 for the PNG with alpha.
    QImage Exported(int filterIndex)
    {
        const QString path = Path(QStringLiteral("export%1.png").arg(filterIndex));
        form->ExportImage(path, filterIndex);
        return QImage(path);
    }
};

// A board of 4 x 4 pixel squares, blue at the top-left corner. Tests that sample single pixels
// rely on that first blue square, which covers x and y from 0 to 3.
QImage Checked(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

} // namespace

TEST_F(MainFormImageTest, StartUpIsPreviewSizeAtOneTimesWithTheLabelAsThePreview)
{
    EXPECT_EQ(Part().SizeModeComboBox->currentText(), "Preview size");
    EXPECT_EQ(Part().ScaleComboBox->currentText(), "1x");
    EXPECT_EQ(Part().MarginSpinEdit->Value(), 16);
    EXPECT_FALSE(Part().MarginSpinEdit->isEnabled());
    EXPECT_FALSE(Part().WidthSpinEdit->isEnabled());
    EXPECT_EQ(Part().BackgroundModeComboBox->currentText(), "Centered");
    EXPECT_FALSE(Part().BackgroundRemoveButton->isEnabled());
    EXPECT_TRUE(Part().Settings().IsPlain());
    // With plain settings the separate preview widget stays hidden and the label itself is what
    // the user sees.
    EXPECT_FALSE(Part().Preview->isVisible());
    EXPECT_TRUE(Label().isVisible());
    EXPECT_EQ(Part().ZoomLabel->text(),
              QStringLiteral("100 % \u00b7 %1 x %2 px").arg(Label().Width()).arg(Label().Height()));
    // The export is the label's picture at its size, as it always was.
    TBitmap shown;
    Label().CaptureImage(shown, clBtnFace);
    // QImage equality takes in size and format as well as pixels. No conversion is made here, so
    // the plain export must match the label's capture in all three.
    EXPECT_EQ(Exported(1), BitmapToImage(shown));
}

TEST_F(MainFormImageTest, LargeImageIsShownWholeWithItsZoomAndSize)
{
    // Large, tilted text makes the fitted image bigger than the label, which forces the preview
    // below 100 %.
    form->TextEdit->setText(QStringLiteral("Grand Opening Weekend Sale"));
    form->SizeSpinEdit->SetValue(72);
    form->AngleSpinEdit->SetValue(20);
    // Index 1 of the size modes is Fit, and index 1 of the scales is 2x; the settings read back
    // below confirm both.
    Part().SizeModeComboBox->setCurrentIndex(1);
    Part().ScaleComboBox->setCurrentIndex(1);
    Settle();

    const TImageSettings settings = Part().Settings();
    EXPECT_EQ(settings.Mode, TImageSizeMode::Fit);
    EXPECT_EQ(settings.Scale, 2);
    EXPECT_TRUE(Part().MarginSpinEdit->isEnabled());
    // The expected size comes from the same settings and label size the window has, so the zoom
    // text and the export are both held to one figure.
    const QSize full = ArtImageSize(Label(), settings, QSize(Label().Width(), Label().Height()));
    EXPECT_GT(full.width(), Label().Width());
    ASSERT_TRUE(Part().Preview->isVisible());
    EXPECT_EQ(Part().Preview->geometry(), Label().geometry());
    // Rendered at about the size it is shown (measured text does not scale
    // exactly); painting fits it into the room.
    const QImage& shown = Part().Preview->Image();
    EXPECT_LE(shown.width(), Part().Preview->width() * 1.05);
    EXPECT_LE(shown.height(), Part().Preview->height() * 1.05);
    // The cast cuts off the fraction, so a zoom of 0.437 gives 43. The zoom text has to cut in the
    // same way to match below.
    const int percent = int(Part().Preview->Zoom() * 100);
    EXPECT_LT(percent, 100);
    EXPECT_EQ(Part().ZoomLabel->text(),
              QStringLiteral("%1 % \u00b7 %2 x %3 px").arg(percent).arg(full.width()).arg(full.height()));

    // The export is the whole image at its full size.
    EXPECT_EQ(Exported(1).size(), full);
}

TEST_F(MainFormImageTest, AtOneHundredPercentThePreviewIsTheExport)
{
    form->TextEdit->setText(QStringLiteral("Hi"));
    form->ShadowCheckBox->setChecked(true);
    // Index 2 is the fixed size. 120 x 50 fits the preview's room, so the zoom stays at exactly 1
    // and the pixels can be compared one to one.
    Part().SizeModeComboBox->setCurrentIndex(2);
    Part().WidthSpinEdit->SetValue(120);
    Part().HeightSpinEdit->SetValue(50);
    Settle();
    EXPECT_DOUBLE_EQ(Part().Preview->Zoom(), 1.0);
    // The export is converted because images of different formats never compare equal, even with
    // the same pixels.
    EXPECT_EQ(Part().Preview->Image(), Exported(1).convertToFormat(QImage::Format_RGB32));
    EXPECT_THAT(Part().ZoomLabel->text().toStdString(), HasSubstr("100 % \u00b7 120 x 50 px"));
}

TEST_F(MainFormImageTest, TransparentShowsTheAlphaAndCopiesIt)
{
    Part().SizeModeComboBox->setCurrentIndex(1);
    form->TransparentCheckBox->setChecked(true);
    Settle();
    EXPECT_TRUE(Part().Preview->Image().hasAlphaChannel()); // drawn over the checkerboard
    Part().CopyButton->click();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_TRUE(copied.hasAlphaChannel());
    const QImage alphaExport = Exported(5); // the PNG with its alpha channel
    // Both sides go to ARGB32, as the clipboard and the PNG loader may hand back different alpha
    // formats for the same picture.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32), alphaExport.convertToFormat(QImage::Format_ARGB32));
    // Fit mode keeps a margin, 16 at start-up, around the lettering, so the corner pixel has to be
    // fully transparent.
    EXPECT_EQ(qAlpha(copied.pixel(0, 0)), 0);
}

TEST_F(MainFormImageTest, CopyIsTheExportedImageInEveryMode)
{
    // Six combinations: preview size, fit and fixed, each at 1x and 2x. The window is not reset
    // between them, so each starts from the state the last one left.
    for (const int mode : {0, 1, 2}) {
        for (const int scale : {0, 1}) {
            Part().SizeModeComboBox->setCurrentIndex(mode);
            Part().ScaleComboBox->setCurrentIndex(scale);
            Settle();
            Part().CopyButton->click();
            const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(copied, Exported(1).convertToFormat(QImage::Format_RGB32)) << mode << " " << scale;
        }
    }
}

TEST_F(MainFormImageTest, CtrlCCopiesTheImageUnlessTextIsSelected)
{
    // Keyboard focus and shortcuts depend on the window being the active one.
    form->activateWindow();
    // Each row names the widget that gets the key press, whether its text is selected first, and
    // whether an image is expected on the clipboard. The selecting row must stay after the other
    // TextEdit row, as nothing in the loop clears the selection.
    const struct {
        QWidget* focus;
        bool selectText;
        bool image;
    } cases[] = {
        {Part().CopyButton, false, true},
        {form->TextEdit, false, true},
        {form->SizeSpinEdit, false, true},
        {form->TextEdit, true, false}, // the selected text is copied instead
    };
    for (const auto& c : cases) {
        // Emptied for each row, so an image left by the row before cannot pass for a new copy.
        QGuiApplication::clipboard()->clear();
        c.focus->setFocus();
        if (c.selectText)
            form->TextEdit->selectAll();
        QTest::keyClick(c.focus, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(!QGuiApplication::clipboard()->image().isNull(), c.image) << c.focus->objectName().toStdString();
        if (c.selectText) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), form->TextEdit->text());
        }
    }
}

TEST_F(MainFormImageTest, BackgroundPictureIsChosenPlacedAndRemoved)
{
    form->TextEdit->setText(QString()); // nothing over the picture
    const QString picture = SavePicture("back.png", Checked(40, 30));
    // Queued as the fake dialog's answer, so it has to be there before the button is clicked.
    dialogs->pictures.push_back(picture);
    const QSize previewBefore(Label().Width(), Label().Height());
    Part().BackgroundButton->click();
    Settle();
    // The thumbnail does not make room for itself at the preview's cost.
    EXPECT_EQ(QSize(Label().Width(), Label().Height()), previewBefore);
    ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join("; ").toStdString();
    EXPECT_FALSE(Label().Effect().IsBackGroundEmpty());
    EXPECT_FALSE(Part().BackgroundButton->icon().isNull());
    EXPECT_TRUE(Part().BackgroundRemoveButton->isEnabled());
    // Centred by default: the picture's middle at the label's middle.
    QImage image = Exported(1);
    const QPoint middle(Label().Width() / 2, Label().Height() / 2);
    // The 40 x 30 picture starts 20 left of and 15 above the middle, so this samples its pixel (2,
    // 2), inside the first blue square. Being 2 pixels in leaves room for rounding when the
    // label's size is odd. The mask drops the alpha byte.
    EXPECT_EQ(image.pixel(middle.x() - 18, middle.y() - 13) & 0xFFFFFF, 0x0000FF);
    // Near the label's corner, outside the centred picture, the white ground shows.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xFFFFFF);

    // Each placement from the list reaches the label.
    const TBackGroundMode modes[] = {bmTiled, bmStretched, bmCenter, bmNormal};
    for (int i = 0; i < 4; ++i) {
        Part().BackgroundModeComboBox->setCurrentIndex(i);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test sends it itself.
        emit Part().BackgroundModeComboBox->activated(i);
        EXPECT_EQ(Label().Effect().BackGroundMode(), modes[i]);
    }
    image = Exported(1);
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x0000FF); // Normal: at the top-left
    // The picture is 40 wide, so its columns end at 39 and x = 41 is already white; a tiled
    // picture would show colour here.
    EXPECT_EQ(image.pixel(41, 1) & 0xFFFFFF, 0xFFFFFF);

    // A file that is not a picture: a message, and the picture stays.
    const QString bad = Path("bad.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closing flushes the text to disk before the form opens the file.
    f.close();
    dialogs->pictures.push_back(bad);
    Part().BackgroundButton->click();
    // No errors were recorded up to here, so the single entry belongs to this file. The assertion
    // also guards the access to element 0 below.
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_THAT(dialogs->errors[0].toStdString(), HasSubstr("bad.png"));
    EXPECT_FALSE(Label().Effect().IsBackGroundEmpty());
    EXPECT_EQ(Part().ProjectSections().BackgroundPicture, picture);

    Part().BackgroundRemoveButton->click();
    EXPECT_TRUE(Label().Effect().IsBackGroundEmpty());
    EXPECT_TRUE(Part().BackgroundButton->icon().isNull());
    EXPECT_TRUE(Part().ProjectSections().BackgroundPicture.isEmpty());
}

TEST_F(MainFormImageTest, ProjectSectionsRoundTripAfterTheOthers)
{
    const QString picture = SavePicture("back.png", Checked(20, 20));
    TImageProjectSections sections;
    // The fields are mode, width, height, margin and scale. Values unlike the start-up ones show
    // that they were really stored.
    sections.Image = TImageSettings{TImageSizeMode::Fit, 640, 320, 24, 3};
    sections.BackgroundPicture = picture;
    sections.BackgroundMode = 3;
    Part().ApplyProjectSections(sections);
    const QString project = Path("design.art");
    form->SaveProject(project);

    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_LT(text.indexOf("[effect]"), text.indexOf("[image]"));
    EXPECT_LT(text.indexOf("[image]"), text.indexOf("[background]"));
    EXPECT_THAT(text.toStdString(), HasSubstr("SizeMode=1"));
    EXPECT_THAT(text.toStdString(), HasSubstr("Scale=3"));

    // A second form starts with its own defaults, so matching sections can only have come from the
    // file.
    TMainForm other;
    other.LoadProject(project);
    EXPECT_EQ(other.ImagePart().ProjectSections(), sections);
    EXPECT_EQ(other.ArtLabel()->Effect().BackGroundMode(), bmNormal);
    EXPECT_FALSE(other.ArtLabel()->Effect().IsBackGroundEmpty());

    // An older file has neither section: preview size at 1x, no picture.
    const QString old = Path("old.art");
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly));
    oldFile.write("[text]\nText=Old\n");
    oldFile.close();
    // Loaded into the form that still holds the picture and the Normal placement: absent sections
    // must reset these, not leave them as they were.
    other.LoadProject(old);
    EXPECT_TRUE(other.ImagePart().Settings().IsPlain());
    EXPECT_TRUE(other.ArtLabel()->Effect().IsBackGroundEmpty());
    EXPECT_EQ(other.ArtLabel()->Effect().BackGroundMode(), bmCenter);
}

TEST_F(MainFormImageTest, StartUpSaveHasNoImageSections)
{
    const QString project = Path("plain.art");
    form->SaveProject(project);
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    EXPECT_THAT(text, Not(HasSubstr("[image]")));
    EXPECT_THAT(text, Not(HasSubstr("[background]")));
}

TEST_F(MainFormImageTest, HandEditedSectionsAreBroughtIntoRange)
{
    const QString project = Path("odd.art");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Apart from SizeMode, each number lies outside its range and should end at the nearest limit:
    // width 99999 becomes 16384, height 0 becomes 1, margin -5 becomes 0, scale 9 becomes 4 and
    // placement 7 becomes 3.
    file.write("[image]\nSizeMode=2\nWidth=99999\nHeight=0\nMargin=-5\nScale=9\n"
               "[background]\nPicture=/no/such/picture.png\nMode=7\n");
    file.close();
    form->LoadProject(project);
    const TImageProjectSections read = Part().ProjectSections();
    // The extra parentheses keep the macro from taking the commas inside the braces as separate
    // arguments.
    EXPECT_EQ(read.Image, (TImageSettings{TImageSizeMode::Fixed, 16384, 1, 0, 4}));
    // A picture whose file is gone: none shown, its path kept for the next save.
    EXPECT_EQ(read.BackgroundPicture, "/no/such/picture.png");
    EXPECT_TRUE(Label().Effect().IsBackGroundEmpty());
    EXPECT_EQ(read.BackgroundMode, 3);
}

// A background picture that cannot be read is left out of a load like the
// texture: the rest loads, the path is kept for the next save, and the load
// names the picture.
TEST_F(MainFormImageTest, BackgroundThatCannotBeReadIsLeftOutAndNamed)
{
    const QString good = SavePicture("good.png", Checked(20, 20));
    // A readable picture is set first, so an empty background after the load shows that the old
    // one was cleared.
    Part().SetBackgroundPicture(good);
    const QString bad = Path("bad.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no picture here");
    f.close();
    const QString project = Path("bad.art");
    QFile p(project);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    // The font section follows the bad picture, so a size of 40 afterwards shows that the failure
    // did not stop the load.
    p.write(QStringLiteral("[background]\nPicture=%1\nMode=0\n[font]\nSize=40\n").arg(bad).toUtf8());
    p.close();
    const TProjectLoad load = form->LoadProject(project);
    EXPECT_THAT(load.pictureProblem.toStdString(), HasSubstr("Cannot read picture"));
    EXPECT_THAT(load.pictureProblem.toStdString(), HasSubstr(bad.toStdString()));
    EXPECT_TRUE(Label().Effect().IsBackGroundEmpty());
    EXPECT_EQ(Part().ProjectSections().BackgroundPicture, bad);
    EXPECT_EQ(form->SizeSpinEdit->Value(), 40); // the rest is loaded
}

TEST_F(MainFormImageTest, LargeFixedImageAtTwiceIsPreviewedAtItsShownSize)
{
    Part().SizeModeComboBox->setCurrentIndex(2);
    Part().WidthSpinEdit->SetValue(4000);
    Part().HeightSpinEdit->SetValue(1000);
    Part().ScaleComboBox->setCurrentIndex(1);
    form->BlurSpinEdit->SetValue(50);
    form->ShadowCheckBox->setChecked(true);
    Settle();
    // Times one text change together with the events it sets off. The figure is only printed, so a
    // slow machine cannot fail the test.
    QElapsedTimer timer;
    timer.start();
    form->TextEdit->setText(QStringLiteral("Lettrivex!"));
    Settle();
    std::cout << "one keystroke with a 8000 x 2000 image previewed: " << timer.elapsed() << " ms\n";
    EXPECT_THAT(Part().ZoomLabel->text().toStdString(), HasSubstr("8000 x 2000 px"));
    // The zoom text reports 8000 x 2000, from 4000 x 1000 at 2x, while the rendered preview is no
    // wider than the widget.
    EXPECT_LE(Part().Preview->Image().width(), Part().Preview->width());

    // Beyond 16384 on a side: said in place of the picture.
    Part().ScaleComboBox->setCurrentIndex(3);
    Part().WidthSpinEdit->SetValue(5000);
    Settle();
    EXPECT_EQ(Part().ZoomLabel->text(), "too large");
    EXPECT_TRUE(Part().Preview->Image().isNull());
}

TEST_F(MainFormImageTest, DraggedImageIsAPngFileOfTheExport)
{
    for (const bool transparent : {false, true}) {
        form->TransparentCheckBox->setChecked(transparent);
        Part().SizeModeComboBox->setCurrentIndex(1);
        Settle();
        // The caller owns the returned data, and the unique_ptr frees it at the end of each pass.
        const std::unique_ptr<QMimeData> data(Part().DragData());
        ASSERT_EQ(data->urls().size(), 1);
        // The drag offers a local file, which must already be written when DragData returns, since
        // it is read here without any drop.
        const QImage dropped(data->urls()[0].toLocalFile());
        const QImage exported = Exported(transparent ? 5 : 1);
        EXPECT_EQ(dropped.convertToFormat(QImage::Format_ARGB32), exported.convertToFormat(QImage::Format_ARGB32))
            << transparent;
        // The same data also carries the image itself, for targets that take pictures rather than
        // files; only its size is compared.
        EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), exported.size());
    }
}

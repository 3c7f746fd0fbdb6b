// Project files: what a save writes (every key, in order), saving over an old
// file and failing without losing it, loading every control back (hand-written
// files, clamping, the texture path, older files without the effect section)
// and what a load that meets a bad texture leaves behind.
#include "app/Controls.h"
#include "app/MainForms.h"
#include "app/ProjectFile.h"
#include "engine/ArtLabel.h"
#include "engine/ArtStrokeGlowParams.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "support/FakeFormDialogs.h"
#include "support/FontFixture.h"
#include "support/FullDiskAfter.h"
#include "support/MainWindowFixture.h"
#include "support/StartUpProject.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Drives saving and loading through the window's own buttons, with a fake in place of its dialogs.
// Save and Load queue a path, the button's handler takes it from the fake, and the test then looks
// at the file's bytes, at the controls and at the label's effect, which must agree. The fixture
// below adds a temporary folder and one such window; a test that must show that a value came from
// the file loads it into a second, new TestWindow. Messages collect in dialogs->errors, so loops
// that reuse a window clear that list before the next case.
struct TestWindow {
    TestWindow()
        : form(std::make_unique<TMainForm>())
        , dialogs(InstallDialogs<FakeFormDialogs>(*form))
    {
        // Loading over a changed design discards the changes: these tests
        // leave the "Save changes?" question unanswered.
        dialogs->unsavedWhenNoAnswer = IFormDialogs::UnsavedAnswer::Discard;
    }

    // The path has to be queued before the click, because the handler asks for it while it runs.
    // The save is finished on return, so callers read the file at once.
    void Save(const QString& path)
    {
        dialogs->projectsToSave.push_back(path);
        form->SaveButtonClick();
    }
    // Works as Save does, with the queue for opening. A design changed beforehand does not stop
    // the load, since the constructor set Discard as the answer to the unsaved question.
    void Load(const QString& path)
    {
        dialogs->projectsToOpen.push_back(path);
        form->LoadButtonClick();
    }
    TArtLabel& Label() { return *form->ArtLabel(); }
    // Two levels are both called Effect: the label's own holds the background colour and
    // transparency, and the FontEffect inside it holds texture, gradual, shadow, stroke, glow and
    // the number settings. This returns the inner one.
    TArtEffect& Effect() { return form->ArtLabel()->Effect().FontEffect(); }

    // Declared before dialogs because members are initialised in the order of declaration, and the
    // constructor passes *form to InstallDialogs to get the second member.
    std::unique_ptr<TMainForm> form;
    FakeFormDialogs* dialogs = nullptr;
};

// The text of the load notice the window shows without blocking; empty when
// none is showing.
QString NoticeShown(const TMainForm& form)
{
    // Searches the form's child objects at every depth. A box that was closed but still exists is
    // passed over by the visibility test, and one that blocks its window by the two modality
    // tests.
    for (const QMessageBox* box : form.findChildren<QMessageBox*>()) {
        if (box->isVisible() && !box->isModal() && box->windowModality() == Qt::NonModal)
            return box->text();
    }
    return {};
}

// Whether the label's buffer holds what a rebuild now would draw.
bool PreviewIsCurrent(TArtLabel& label)
{
    // A label that has not been rebuilt, or whose buffer has no area, counts as not current.
    // Without this, two empty images could compare equal and pass for a good preview.
    if (label.RebuildCount() == 0 || label.Buffer().Width() == 0 || label.Buffer().Height() == 0)
        return false;
    TBitmap now;
    // Drawn at the label's present size, since images of different sizes are unequal whatever they
    // show. The picture goes into a bitmap of its own and is then compared with the buffer pixel
    // by pixel.
    label.RenderImage(now, label.Width(), label.Height(), clBtnFace);
    return now.Image() == label.Buffer().Image();
}

// Gives each test a folder and a window that nobody has touched. The order of the members matters:
// form is a reference into window and so comes after it, and folder comes first so that the files
// outlive the window that may use them.
class ProjectFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return folder.filePath(name); }

    QString WritePicture(const QString& name)
    {
        // The width of 8 is what tests look for to recognise this picture, in the control and in
        // the label's effect.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = PathOf(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Writes the bytes as they are, so a test decides on line ends, byte order mark and encoding
    // itself. It returns the path to allow a call inside Load, and it also serves for files that
    // are no project, such as a damaged picture.
    QString WriteProject(const QString& name, const QByteArray& content)
    {
        const QString path = PathOf(name);
        WriteFile(path, content);
        return path;
    }

    QTemporaryDir folder;
    TestWindow window;
    TMainForm& form = *window.form;
};

} // namespace

TEST_F(ProjectFileTest, SaveAfterStartUpWritesEveryKeyInOrderAndTouchesNothing)
{
    const QString path = PathOf("start.art");
    window.Save(path);

    EXPECT_TRUE(window.dialogs->errors.isEmpty()) << qPrintable(window.dialogs->errors.join('\n'));
    // Compared as bytes, so a key that is absent, extra or out of place fails as surely as a wrong
    // value.
    EXPECT_EQ(ReadExisting(path), StartUpProject());
    // The window was not shown and nothing was edited, so a count above zero would mean that
    // saving itself had the label rendered.
    EXPECT_EQ(window.Label().RebuildCount(), 0);
    // The listing also shows that the save left no temporary file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"start.art"});
}

TEST_F(ProjectFileTest, CancelledDialogsChangeNothing)
{
    form.TextEdit->setText("Unsaved");
    // Taken after the edit, which may itself rebuild the label; what counts is that the two
    // cancelled dialogs add nothing.
    const int rebuilds = window.Label().RebuildCount();

    // No path is queued for either button, which is how these tests cancel a file dialog.
    form.SaveButtonClick();
    form.LoadButtonClick();

    EXPECT_EQ(form.TextEdit->text(), "Unsaved");
    EXPECT_EQ(window.Label().RebuildCount(), rebuilds);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(window.dialogs->errors.isEmpty());
}

TEST_F(ProjectFileTest, SavingOverAHandEditedFileLeavesOnlyOurKeys)
{
    // Holds a comment line, a foreign section, foreign keys inside two known sections and known
    // keys with other values. None of it may come through: the file is not loaded first, so the
    // window still has its start-up design and that is what gets written.
    const QString path = WriteProject("old.art", "; notes\n[text]\nText=Old\nComment=mine\n[extra]\nKey=1\n"
                                                 "[font]\nSize=12\nWeight=700\n");
    window.Save(path);

    EXPECT_TRUE(window.dialogs->errors.isEmpty());
    EXPECT_EQ(ReadExisting(path), StartUpProject());
}

TEST_F(ProjectFileTest, FailedSaveLeavesThePreviousFileByteForByteAndSaysWhy)
{
    // The CRLF line ends differ from the plain line feeds the program writes, so even a rewrite
    // with the same keys and values would be noticed.
    const QByteArray old = "[text]\r\nText=Precious work\r\n";
    const QString existing = WriteProject("precious.art", old);
    // An ordinary file, used below as if it were a folder in the target path.
    WriteFile(PathOf("plain"), "not a folder");

    struct Case {
        const char* name;
        QString target;
        // Bytes that can be written before the disk counts as full; nullopt means no such failure
        // is set up and the path itself is the obstacle.
        std::optional<std::size_t> failAfterBytes;
    };
    // With 40 the save fails after part of the text has gone out, with 0 before the first byte.
    // The last two rows aim at paths that cannot be created, and the existing project is checked
    // in those cases as well.
    const Case cases[] = {
        {"disk full part-way", existing, 40},
        {"disk full at once", existing, 0},
        {"folder missing", PathOf("missing/new.art"), std::nullopt},
        {"folder is a file", PathOf("plain/new.art"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.dialogs->errors.clear();
        {
            // The optional lets a case go without a simulated full disk, and the inner block ends
            // its life right after the save. The checks that follow then run under normal
            // conditions, as does the next case.
            std::optional<FullDiskAfter> failure;
            if (c.failAfterBytes)
                failure.emplace(*c.failAfterBytes);
            window.Save(c.target);
        }
        ASSERT_EQ(window.dialogs->errors.size(), 1);
        EXPECT_TRUE(window.dialogs->errors[0].startsWith("Unable to write to " + c.target))
            << qPrintable(window.dialogs->errors[0]);
        EXPECT_EQ(ReadExisting(existing), old);
        // No temporary file is left beside the project.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"plain", "precious.art"}));
    }

    // The same save succeeds once the disk has room again.
    window.dialogs->errors.clear();
    // Uses the same window as the failed attempts, so it also shows that those left the window
    // able to save.
    window.Save(existing);
    EXPECT_TRUE(window.dialogs->errors.isEmpty());
    EXPECT_EQ(ReadExisting(existing), StartUpProject());
}

TEST_F(ProjectFileTest, EveryControlRoundTripsAndTheLabelShowsTheLoadedDesign)
{
    // The text has what an INI value loses or confuses most easily: spaces at both ends, quotes,
    // an equals sign, brackets and letters outside Latin-1. A hand-written value has its outer
    // spaces trimmed on reading, so the save has to write this one in a form that keeps them.
    const QString text = QString::fromUtf8("  \"Grüße\" = 'Привет' 漢字 [x]  ");
    const QString texturePath = WritePicture("wood texture.png");

    form.TextEdit->setText(text);
    form.SelectFontFace("DejaVu Sans");
    form.SizeSpinEdit->SetValue(57);
    for (QCheckBox* box : {form.BoldCheckBox, form.ItalicCheckBox, form.OutlineCheckBox, form.StrikeOutCheckBox,
                           form.UnderlineCheckBox, form.HorzMirrorCheckBox, form.VertMirrorCheckBox})
        box->setChecked(true);
    form.TextureCheckBox->setChecked(true);
    form.Image->Picture().LoadFromFile(texturePath.toStdU16String());
    // The hint is the path that a save writes to the project. Loading the picture does not stand
    // in for it, so both are set here.
    form.Image->SetHint(texturePath);
    form.TextureComboBox->setCurrentIndex(0);
    // The colours are all different, here and below, so that two swatches exchanged on the way out
    // or back cannot go unnoticed.
    form.TextColorShape->SetBrushColor(0x0000FF);
    form.BackgroundColorShape->SetBrushColor(0x00FF00);
    form.GradualCheckBox->setChecked(true);
    form.StartColorShape->SetBrushColor(0x102030);
    form.EndColorShape->SetBrushColor(0x405060);
    form.GradualComboBox->setCurrentIndex(4);
    form.ShadowCheckBox->setChecked(true);
    form.ShadowColorShape->SetBrushColor(0x123456);
    form.ShadowBlurSpinEdit->SetValue(13);
    form.ShadowAlphaSpinEdit->SetValue(44);
    // Several values sit on the limit of their box: -20 here, -360 for the angle and 255 for the
    // noise. The limits themselves must survive and not only values well inside.
    form.OffsetXSpinEdit->SetValue(-20);
    form.OffsetYSpinEdit->SetValue(17);
    form.BlurSpinEdit->SetValue(9);
    form.AlphaSpinEdit->SetValue(61);
    form.AngleSpinEdit->SetValue(-360);
    form.NoiseSpinEdit->SetValue(255);
    form.SpraySpinEdit->SetValue(3);

    const QString path = PathOf("design.art");
    window.Save(path);
    ASSERT_TRUE(window.dialogs->errors.isEmpty()) << qPrintable(window.dialogs->errors.join('\n'));

    // Loaded into a new window, where a setting that was not saved or not read shows its start-up
    // value instead of the one chosen above.
    TestWindow loaded;
    loaded.Load(path);
    ASSERT_TRUE(loaded.dialogs->errors.isEmpty()) << qPrintable(loaded.dialogs->errors.join('\n'));
    TMainForm& copy = *loaded.form;

    // Saving what was loaded gives the same file.
    const QString again = PathOf("again.art");
    loaded.Save(again);
    // The byte comparison also covers controls that are not looked at one by one below.
    EXPECT_EQ(ReadExisting(again), ReadExisting(path));

    EXPECT_EQ(copy.TextEdit->text(), text);
    EXPECT_EQ(copy.Image->Hint(), texturePath);
    EXPECT_TRUE(copy.Image->ShowHint());
    // The picture file is 8 pixels wide, so this shows that the picture itself was read again from
    // the saved path and not just its name.
    EXPECT_EQ(copy.Image->Picture().Width(), 8);

    // The last transfer carried everything, list choices and swatches too.
    TArtLabel& label = loaded.Label();
    TArtEffect& effect = loaded.Effect();
    EXPECT_EQ(QString::fromStdU16String(label.Caption()), text);
    // Compared with the list's entry, not with the name asked for, since the machine may show a
    // substitute for a face it lacks.
    EXPECT_EQ(QString::fromStdU16String(label.Font().Name()), copy.FontCombox->currentText());
    EXPECT_EQ(label.Font().Size(), 57);
    // Outline was ticked as well but is no font style: it belongs to the effect and is checked
    // there further down.
    EXPECT_EQ(label.Font().Style(), fsBold | fsItalic | fsUnderline | fsStrikeOut);
    EXPECT_EQ(label.Font().Color(), 0x0000FF);
    EXPECT_EQ(label.Effect().BackColor(), 0x00FF00);
    EXPECT_FALSE(label.Effect().Transparent());
    EXPECT_TRUE(effect.Texture().Enabled());
    EXPECT_EQ(effect.Texture().Mode(), tmNormal);
    EXPECT_EQ(effect.Texture().Picture().Width(), 8);
    EXPECT_TRUE(effect.Gradual().Enabled());
    EXPECT_EQ(effect.Gradual().StartColor(), 0x102030);
    EXPECT_EQ(effect.Gradual().EndColor(), 0x405060);
    // Entry 4 of the list, the index set above, stands for this style.
    EXPECT_EQ(effect.Gradual().Style(), gsCenterToLR);
    EXPECT_TRUE(effect.Shadow().Enabled());
    EXPECT_EQ(effect.Shadow().Color(), 0x123456);
    EXPECT_EQ(effect.Shadow().Blur(), 13);
    EXPECT_EQ(effect.Shadow().Alpha(), 44);
    EXPECT_EQ(effect.Shadow().OffsetX(), -20);
    EXPECT_EQ(effect.Shadow().OffsetY(), 17);
    EXPECT_EQ(effect.Blur(), 9);
    EXPECT_EQ(effect.Alpha(), 61);
    EXPECT_EQ(effect.Angle(), -360);
    EXPECT_EQ(effect.Noise(), 255);
    EXPECT_EQ(effect.Spray(), 3);
    EXPECT_TRUE(effect.Outline());
    EXPECT_TRUE(effect.HorzMirror());
    EXPECT_TRUE(effect.VertMirror());
}

TEST_F(ProjectFileTest, HandWrittenFileReadsWithoutRegardToCaseAndLineEnds)
{
    // Starts with a UTF-8 byte order mark, uses CRLF, mixes the case of sections and keys and puts
    // spaces around an equals sign. The first section is found only if the mark is skipped.
    const QString path = WriteProject("hand.art", "\xEF\xBB\xBF[TEXT]\r\n"
                                                  "TEXT = Hand written \r\n"
                                                  "\r\n"
                                                  "[Font]\r\n"
                                                  "FONT=dejavu sans\r\n"
                                                  "bold=2\r\n"
                                                  "ITALIC=-1\r\n"
                                                  "[SHADOW]\r\n"
                                                  "shadow=1\r\n"
                                                  "SHADOWCOLOR=0x1F\r\n"
                                                  "ShadowBlur=$1F\r\n"
                                                  "[Gradual]\r\n"
                                                  "LAYOUT=9\r\n"
                                                  "[Texture]\r\n"
                                                  "Style=-5\r\n");
    window.Load(path);

    ASSERT_TRUE(window.dialogs->errors.isEmpty()) << qPrintable(window.dialogs->errors.join('\n'));
    EXPECT_EQ(form.TextEdit->text(), "Hand written");
    EXPECT_EQ(form.FontCombox->currentText(), "DejaVu Sans");
    // The file says 2 for bold and -1 for italic: a switch is on for these values too, not just
    // for 1.
    EXPECT_TRUE(form.BoldCheckBox->isChecked());
    EXPECT_TRUE(form.ItalicCheckBox->isChecked());
    EXPECT_TRUE(form.ShadowCheckBox->isChecked());
    // 0x1F and $1F are both hexadecimal: 1 * 16 + 15 = 31. The colour uses the first form and the
    // blur the second.
    EXPECT_EQ(form.ShadowColorShape->BrushColor(), 31);
    EXPECT_EQ(form.ShadowBlurSpinEdit->Value(), 31);
    // A list index outside the list is no selection, and is saved as -1.
    EXPECT_EQ(form.GradualComboBox->currentIndex(), -1);
    EXPECT_EQ(form.TextureComboBox->currentIndex(), -1);
    // The label still needs a style when its list has no selection; for the indexes 9 and -5 in
    // the file it has these two.
    EXPECT_EQ(window.Effect().Gradual().Style(), gsCenterToTB);
    EXPECT_EQ(window.Effect().Texture().Mode(), tmNormal);

    const QString saved = PathOf("saved.art");
    window.Save(saved);
    const TIniFile ini(saved.toStdU16String());
    // The default passed here is 0, so -1 can come only from the file. The same goes for the
    // texture's style below.
    EXPECT_EQ(ini.ReadInteger(u"gradual", u"Layout", 0), -1);
    EXPECT_EQ(ini.ReadInteger(u"texture", u"Style", 0), -1);
}

TEST_F(ProjectFileTest, ValueBoxesTakeTheirDefaultOrClampWhatTheFileHolds)
{
    struct Case {
        const char* content;
        // A pointer to a member of the form, so that a row can name the box it is about;
        // form.*c.box then yields that box in the window under test.
        TSpinEdit* TMainForm::*box;
        int shows;
    };
    // Two rules are at work. A size that is empty or no number, such as 12pt, gives the default
    // 33, while a number outside the range goes to the nearer limit, 500 to 200 and 0 to 1. The
    // blur of 4294967296 is 2 to the power 32: cut to 32 bits it would become 0, but it must count
    // as too large and show 80.
    const Case cases[] = {
        {"[font]\nSize=500", &TMainForm::SizeSpinEdit, 200},
        {"[font]\nSize=0", &TMainForm::SizeSpinEdit, 1},
        {"[font]\nSize=", &TMainForm::SizeSpinEdit, 33},
        {"[font]\nSize=12pt", &TMainForm::SizeSpinEdit, 33},
        {"[font]\nSize=0x1F", &TMainForm::SizeSpinEdit, 31},
        {"[font]\nSize=$1F", &TMainForm::SizeSpinEdit, 31},
        {"[shadow]\nOffsetX=-30", &TMainForm::OffsetXSpinEdit, -20},
        {"[shadow]\nOffsetY=99", &TMainForm::OffsetYSpinEdit, 20},
        {"[shadow]\nShadowAlpha=-1", &TMainForm::ShadowAlphaSpinEdit, 0},
        {"[shadow]\nShadowBlur=4294967296", &TMainForm::ShadowBlurSpinEdit, 80},
        {"[effect]\nBlur=101", &TMainForm::BlurSpinEdit, 100},
        {"[effect]\nAngle=-999", &TMainForm::AngleSpinEdit, -360},
        {"[effect]\nNoise=300", &TMainForm::NoiseSpinEdit, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        window.dialogs->errors.clear();
        (form.*c.box)->SetValue(7); // so that the default, too, must be written
        window.Load(WriteProject("box.art", c.content));
        EXPECT_TRUE(window.dialogs->errors.isEmpty());
        // Looks at the text in the box, which is what a person sees, and not at the value behind
        // it.
        EXPECT_EQ((form.*c.box)->Text(), QString::number(c.shows));
    }
}

TEST_F(ProjectFileTest, EffectSectionSetsItsBoxesAndAnOlderFileKeepsThem)
{
    struct Case {
        const char* name;
        const char* content;
        int blur, alpha, angle, noise, spray;
    };
    // Before each load the boxes show 7, 50, -90, 12, 34.
    const Case cases[] = {
        {"older file", "[text]\nText=Old design\n", 7, 50, -90, 12, 34},
        {"effect section", "[effect]\nBlur=1\nAlpha=2\nAngle=3\nNoise=4\nSpray=5\n", 1, 2, 3, 4, 5},
        {"keys missing or unreadable", "[EFFECT]\nblur=0x10\nAngle=left\n", 16, 50, -90, 12, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again before each load, because the case before may have changed them.
        form.BlurSpinEdit->SetValue(7);
        form.AlphaSpinEdit->SetValue(50);
        form.AngleSpinEdit->SetValue(-90);
        form.NoiseSpinEdit->SetValue(12);
        form.SpraySpinEdit->SetValue(34);

        window.Load(WriteProject("effect.art", c.content));

        EXPECT_TRUE(window.dialogs->errors.isEmpty());
        EXPECT_EQ(form.BlurSpinEdit->Value(), c.blur);
        EXPECT_EQ(form.AlphaSpinEdit->Value(), c.alpha);
        EXPECT_EQ(form.AngleSpinEdit->Value(), c.angle);
        EXPECT_EQ(form.NoiseSpinEdit->Value(), c.noise);
        EXPECT_EQ(form.SpraySpinEdit->Value(), c.spray);
        // The label's effect is checked beside the boxes: a box could show the right number while
        // the preview was still drawn with the old one.
        EXPECT_EQ(window.Effect().Blur(), c.blur);
        EXPECT_EQ(window.Effect().Alpha(), c.alpha);
        EXPECT_EQ(window.Effect().Angle(), c.angle);
        EXPECT_EQ(window.Effect().Noise(), c.noise);
        EXPECT_EQ(window.Effect().Spray(), c.spray);
    }
}

TEST_F(ProjectFileTest, NameOfNoFileLoadsEveryDefaultAndClearsTheTexture)
{
    // The settings below are moved away from their defaults first, as a load that did nothing
    // would otherwise pass.
    form.TextEdit->setText("Changed");
    form.SizeSpinEdit->SetValue(90);
    form.BoldCheckBox->setChecked(true);
    form.TextureCheckBox->setChecked(true);
    const QString picture = WritePicture("texture.png");
    form.Image->Picture().LoadFromFile(picture.toStdU16String());
    form.Image->SetShowHint(true);
    form.Image->SetHint(picture);
    form.ShadowCheckBox->setChecked(true);
    form.BackgroundColorShape->SetBrushColor(clRed);
    form.TransparentCheckBox->setChecked(true);

    // A name with no file behind it is no error here. It loads as a project without keys, unlike a
    // folder, which is refused.
    window.Load(PathOf("no such project.art"));

    EXPECT_TRUE(window.dialogs->errors.isEmpty());
    EXPECT_EQ(form.TextEdit->text(), "Lettrivex");
    // The default face is Arial, which a machine may lack; the helper gives the face the list
    // shows for it here.
    EXPECT_EQ(form.FontCombox->currentText(), ExpectedFaceForArial());
    EXPECT_EQ(form.SizeSpinEdit->Value(), 33);
    EXPECT_FALSE(form.BoldCheckBox->isChecked());
    EXPECT_FALSE(form.TextureCheckBox->isChecked());
    EXPECT_TRUE(form.Image->Picture().Empty());
    EXPECT_FALSE(form.Image->ShowHint());
    EXPECT_EQ(form.Image->Hint(), QString());
    // The window and the label's effect each have a picture, and both have to be cleared or the
    // preview would keep the old texture.
    EXPECT_TRUE(window.Effect().Texture().Picture().Empty());
    EXPECT_FALSE(form.ShadowCheckBox->isChecked());
    EXPECT_FALSE(form.ShadowColorLabel->isEnabled());
    // Unticking transparency brings back the red parked when it was ticked,
    // over the file's white; a switch left off shows the file's colours in
    // its disabled swatches.
    EXPECT_FALSE(form.TransparentCheckBox->isChecked());
    EXPECT_EQ(form.BackgroundColorShape->BrushColor(), clRed);
    EXPECT_EQ(form.ShadowColorShape->BrushColor(), clBlack);
    EXPECT_EQ(form.StartColorShape->BrushColor(), clWhite);
    EXPECT_EQ(form.EndColorShape->BrushColor(), clBlack);
    EXPECT_EQ(window.Label().Caption(), u"Lettrivex");
    EXPECT_EQ(window.Label().Font().Size(), 33);
}

TEST_F(ProjectFileTest, TextureFileMovedAwayLoadsWithoutPictureAndKeepsItsPath)
{
    const QString gone = PathOf("moved away.png");
    // The shadow section stands after the texture, so its switch shows below that the load did not
    // stop at the absent picture.
    const QString path = WriteProject("moved.art", "[texture]\nTexture=1\nImage=" + gone.toUtf8() +
                                                       "\nStyle=3\n[shadow]\nShadow=1\n");
    window.Load(path);

    EXPECT_TRUE(window.dialogs->errors.isEmpty());
    EXPECT_TRUE(form.TextureCheckBox->isChecked());
    EXPECT_TRUE(form.Image->Picture().Empty());
    // The path is kept in the hint but not shown as one, because there is no picture for it to
    // describe.
    EXPECT_FALSE(form.Image->ShowHint());
    EXPECT_EQ(form.Image->Hint(), gone);
    EXPECT_TRUE(window.Effect().Texture().Picture().Empty());
    // Style=3 in the file; it is taken over although there is no picture to apply it to.
    EXPECT_EQ(window.Effect().Texture().Mode(), tmCenter);
    EXPECT_TRUE(form.ShadowCheckBox->isChecked()); // the load went on

    const QString saved = PathOf("saved.art");
    window.Save(saved);
    // The save writes the path from the hint, so a picture that is put back later is found again.
    EXPECT_EQ(TIniFile(saved.toStdU16String()).ReadString(u"texture", u"Image", u""), gone.toStdU16String());
}

// A picture the project names that cannot be read leaves out only itself:
// the rest of the project loads (never half of it over the last one), the
// path stays for the next save, the preview is rebuilt without the old
// texture, and a notice that does not block names the picture.
TEST_F(ProjectFileTest, TextureThatCannotBeReadLoadsTheRestAndSaysWhich)
{
    const QString good = WritePicture("good.png");
    const QString damaged = WriteProject("damaged.png", "\x89PNG\r\n\x1A\n this is not a picture");
    const QString fifo = PathOf("pipe.png");
    // Opening a pipe for reading normally waits until something opens it for writing, which
    // nothing does here. The load must refuse it without waiting, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        const char* name;
        QString image;
        QString problem; // what the notice starts with
    };
    // The check takes just the start of the message, since the reason after the colon differs from
    // case to case. The device is there because /dev/zero never ends: reading it to the end would
    // not finish.
    const Case cases[] = {
        {"damaged picture", damaged, "Cannot read picture " + damaged + ": "},
        {"folder", folder.path(), "Cannot read picture " + folder.path() + ": "},
        {"device", "/dev/zero", "Cannot read picture /dev/zero: "},
        {"named pipe", fifo, "Cannot read picture " + fifo + ": "},
        {"missing picture", PathOf("gone.png"), "Cannot read picture " + PathOf("gone.png") + ": no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow fresh;
        TMainForm& f = *fresh.form;
        f.show(); // the label renders once it has been painted
        QCoreApplication::processEvents();
        // A first project with its texture showing in the preview.
        fresh.Load(WriteProject("first.art", "[text]\nText=First\n[texture]\nTexture=1\nImage=" + good.toUtf8() +
                                                 "\n[color]\nTextColor=65280\n[gradual]\nGradual=1\n"));
        // These three checks secure the starting point. If the first texture were not loaded and
        // drawn, its absence later would prove nothing.
        ASSERT_TRUE(fresh.dialogs->errors.isEmpty());
        ASSERT_FALSE(fresh.Effect().Texture().Picture().Empty());
        ASSERT_TRUE(PreviewIsCurrent(fresh.Label()));

        // Differs from the first project in text and text colour, turns the shadow on and says
        // nothing of the gradual, which the first had on. Each control checked below therefore
        // tells the two projects apart.
        const QString path = WriteProject("bad texture.art", "[text]\nText=New design\n"
                                                             "[texture]\nTexture=1\nImage=" + c.image.toUtf8() +
                                                             "\n[color]\nTextColor=255\n[shadow]\nShadow=1\n");
        fresh.Load(path);

        EXPECT_TRUE(fresh.dialogs->errors.isEmpty()) << qPrintable(fresh.dialogs->errors.join('\n'));
        EXPECT_TRUE(NoticeShown(f).startsWith(c.problem)) << qPrintable(NoticeShown(f));
        // The whole of the second project, and nothing of the first.
        EXPECT_EQ(f.TextEdit->text(), "New design");
        EXPECT_EQ(fresh.Label().Caption(), u"New design");
        EXPECT_TRUE(f.TextureCheckBox->isChecked());
        EXPECT_EQ(f.Image->Hint(), c.image);
        EXPECT_FALSE(f.Image->ShowHint());
        EXPECT_TRUE(f.Image->Picture().Empty());
        EXPECT_TRUE(fresh.Effect().Texture().Picture().Empty());
        EXPECT_EQ(f.TextColorShape->BrushColor(), 255);
        EXPECT_TRUE(f.ShadowCheckBox->isChecked());
        // The second file has no gradual section, so the switch must go back to off and not stay
        // as the first project left it.
        EXPECT_FALSE(f.GradualCheckBox->isChecked());
        EXPECT_EQ(fresh.Label().Font().Color(), 255);
        EXPECT_TRUE(fresh.Effect().Shadow().Enabled());
        // The preview shows the second project, not the first one's texture.
        EXPECT_TRUE(PreviewIsCurrent(fresh.Label()));

        // The path goes into the next save.
        const QString saved = PathOf("saved.art");
        fresh.Save(saved);
        EXPECT_EQ(TIniFile(saved.toStdU16String()).ReadString(u"texture", u"Image", u""), c.image.toStdU16String());
    }
}

TEST_F(ProjectFileTest, ProjectThatCannotBeReadChangesNothingAndSaysWhy)
{
    form.TextEdit->setText("Keep me");
    const int rebuilds = window.Label().RebuildCount();

    // A folder exists but cannot be read as a file, so this is an error; a name with nothing
    // behind it would have loaded the defaults.
    window.Load(folder.path());

    ASSERT_EQ(window.dialogs->errors.size(), 1);
    EXPECT_TRUE(window.dialogs->errors[0].contains(folder.path())) << qPrintable(window.dialogs->errors[0]);
    EXPECT_EQ(form.TextEdit->text(), "Keep me");
    EXPECT_EQ(window.Label().RebuildCount(), rebuilds);
}

TEST_F(ProjectFileTest, TextAsLongAsTheTextBoxTakesLoadsWhole)
{
    const int limit = form.TextEdit->maxLength();
    EXPECT_EQ(limit, 32767);
    QString text;
    // Counts up, "0 1 2 3 ", so that a piece lost or moved anywhere in the text changes it. At
    // 32765 characters the loop adds "6775 " and reaches 32770; the cut that follows takes off
    // three and leaves the text ending in "67".
    for (int i = 0; text.size() < limit; ++i)
        text += QString::number(i) + u' ';
    text.truncate(limit);
    form.TextEdit->setText(text);
    // Makes sure the box itself cut nothing, so that a difference after loading comes from the
    // file.
    ASSERT_EQ(form.TextEdit->text(), text);

    const QString path = PathOf("long.art");
    window.Save(path);
    TestWindow loaded;
    loaded.Load(path);

    EXPECT_TRUE(loaded.dialogs->errors.isEmpty());
    EXPECT_EQ(loaded.form->TextEdit->text(), text);
}

// A face this machine lacks shows as its substitute (or as no selection) and
// renders with it, but the project keeps asking for it: saving writes the
// face the file or the font dialog asked for, until a person picks another
// face in the list.
TEST_F(ProjectFileTest, FaceThatIsNotInstalledIsKeptForTheNextSave)
{
    const QString missing = "Lettrivex Missing Face";
    // The test needs a name that really is not installed; otherwise no substitute would come into
    // play.
    ASSERT_FALSE(QFontDatabase::families().contains(missing));
    const auto savedFace = [&] {
        const QString saved = PathOf("saved.art");
        window.Save(saved);
        return QString::fromStdU16String(TIniFile(saved.toStdU16String()).ReadString(u"font", u"Font", u"<none>"));
    };

    window.Load(WriteProject("missing face.art", "[font]\nFont=" + missing.toUtf8() + "\nSize=20\n"));
    ASSERT_TRUE(window.dialogs->errors.isEmpty());
    EXPECT_NE(form.FontCombox->currentText(), missing);
    // The label draws with the face the list shows, while the file keeps the one asked for: two
    // names held at the same time.
    EXPECT_EQ(QString::fromStdU16String(window.Label().Font().Name()), form.FontCombox->currentText());
    EXPECT_EQ(savedFace(), missing);

    // Other edits keep it.
    form.BoldCheckBox->setChecked(true);
    EXPECT_EQ(savedFace(), missing);

    // A face picked in the list replaces it.
    const int other = form.FontCombox->findText("DejaVu Sans");
    ASSERT_GE(other, 0);
    form.FontCombox->setCurrentIndex(other);
    // Setting the index in code does not make Qt send activated, which reports a choice by a
    // person. It is sent by hand because that choice is what replaces the remembered face.
    emit form.FontCombox->activated(other);
    EXPECT_EQ(savedFace(), "DejaVu Sans");

    // An installed face in another case is written as the list names it.
    window.Load(WriteProject("case.art", "[font]\nFont=dejavu sans mono\n"));
    EXPECT_EQ(savedFace(), "DejaVu Sans Mono");
}

// With Transparent ticked the swatch shows the window colour and parks the
// person's colour in its tag: that colour is what a save keeps, and a load
// parks it again, whether or not the box was ticked before.
TEST_F(ProjectFileTest, BackgroundColourSurvivesTransparency)
{
    // The colour goes in before the box is ticked, since ticking is what parks it and puts the
    // window colour in the swatch.
    form.BackgroundColorShape->SetBrushColor(0x0000FF);
    form.TransparentCheckBox->setChecked(true);
    const QString path = PathOf("transparent.art");
    window.Save(path);
    // The swatch shows clBtnFace at this moment; writing what it shows would lose the person's
    // colour.
    EXPECT_EQ(TIniFile(path.toStdU16String()).ReadInteger(u"color", u"BackgroundColor", 0), 0x0000FF);

    for (const bool tickedBefore : {false, true}) {
        SCOPED_TRACE(tickedBefore ? "box ticked before the load" : "box clear before the load");
        TestWindow loaded;
        TMainForm& f = *loaded.form;
        // A different colour before the box is set: where it is ticked, 0x00FF00 is the one
        // parked, and the load has to replace it with the file's 0x0000FF.
        f.BackgroundColorShape->SetBrushColor(0x00FF00);
        f.TransparentCheckBox->setChecked(tickedBefore);
        loaded.Load(path);

        EXPECT_TRUE(f.TransparentCheckBox->isChecked());
        EXPECT_EQ(f.BackgroundColorShape->BrushColor(), clBtnFace);
        const QString again = PathOf("again.art");
        loaded.Save(again);
        EXPECT_EQ(ReadExisting(again), ReadExisting(path));
        f.TransparentCheckBox->setChecked(false);
        // Unticking brings the parked colour back, so this reveals which one the load left there:
        // 0x0000FF from the file and not the 0x00FF00 of this window.
        EXPECT_EQ(f.BackgroundColorShape->BrushColor(), 0x0000FF);
    }
}

// Files that are not projects are refused before anything changes; an empty
// file is a project with every default.
TEST_F(ProjectFileTest, FileThatIsNotAProjectChangesNothingAndSaysSo)
{
    const QString picture = WritePicture("picture.png");
    struct Case {
        const char* name;
        QString path;
    };
    // No row has a section that belongs to a project. The third has sections, but of another
    // program; the last uses Text and Size, names a project does have, with no section above them.
    const Case cases[] = {
        {"a picture", picture},
        {"plain text", WriteProject("notes.art", "Shopping list\n= eggs\nmilk\n")},
        {"another program's settings", WriteProject("other.art", "[window]\nWidth=800\n[recent]\nFile1=a.txt\n")},
        {"keys before any section", WriteProject("keys.art", "Text=Hello\nSize=40\n")},
    };
    form.TextEdit->setText("Keep me");
    form.SizeSpinEdit->SetValue(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.dialogs->errors.clear();
        // Taken anew for each case, so that a rebuild is put down to the load that caused it.
        const int rebuilds = window.Label().RebuildCount();
        window.Load(c.path);

        ASSERT_EQ(window.dialogs->errors.size(), 1);
        EXPECT_EQ(window.dialogs->errors[0], "Cannot read project " + c.path + ": it is not a Lettrivex project");
        EXPECT_EQ(form.TextEdit->text(), "Keep me");
        EXPECT_EQ(form.SizeSpinEdit->Value(), 50);
        EXPECT_EQ(window.Label().RebuildCount(), rebuilds);
    }

    // Any one of our sections makes a project; an empty file is one too.
    for (const QByteArray& content : {QByteArray("[EFFECT]\nBlur=3\n"), QByteArray(), QByteArray(" \r\n\n")}) {
        SCOPED_TRACE(content.toStdString());
        window.dialogs->errors.clear();
        window.Load(WriteProject("ours.art", content));
        EXPECT_TRUE(window.dialogs->errors.isEmpty()) << qPrintable(window.dialogs->errors.join('\n'));
        // None of the three files names a text, so the default replaces the one shown before.
        EXPECT_EQ(form.TextEdit->text(), "Lettrivex");
        // Puts the other text back, so that the next file has to write the default again.
        form.TextEdit->setText("Keep me");
    }
}

// A texture picture that is not where the project says: the window loads the
// rest and names the picture in a notice that does not block; the command
// line (which needs every part) fails with the same message. A relative path
// is looked up beside the project first, then in the current folder.
TEST_F(ProjectFileTest, MissingTexturePictureIsNamedAndRelativePathsAreFoundBesideTheProject)
{
    const QString beside = WritePicture("beside.png");
    QTemporaryDir elsewhere;
    // The current folder belongs to the whole process and not to this test, so it is remembered
    // here and put back at the end.
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    {
        // 5 pixels wide against the 8 of the picture beside the project: the width alone tells
        // which of the two folders a relative path was taken from.
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(elsewhere.filePath("current.png")));
        ASSERT_TRUE(image.save(elsewhere.filePath("beside.png"))); // beside the project wins
    }

    struct Case {
        const char* name;
        QByteArray texture;
        int pictureWidth; // 0: no picture
        QString problem;
    };
    // gone.png is in neither folder. With the texture on it is reported, with the texture off it
    // is not, though its path is kept in both cases. beside.png is in both folders and must come
    // out 8 wide, current.png in one of them and 5 wide.
    const Case cases[] = {
        {"missing, texture on", "Texture=1\nImage=gone.png", 0, "Cannot read picture gone.png: no such file"},
        {"missing, texture off", "Texture=0\nImage=gone.png", 0, ""},
        {"relative, beside the project", "Texture=1\nImage=beside.png", 8, ""},
        {"relative, in the current folder", "Texture=1\nImage=current.png", 5, ""},
        {"absolute", "Texture=1\nImage=" + beside.toUtf8(), 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteProject("texture.art", "[texture]\n" + c.texture + "\n[shadow]\nShadow=1\n");
        TestWindow fresh;
        // Calls the form directly, without button or dialogs, to get at the result that says what
        // was left out.
        const TProjectLoad load = fresh.form->LoadProject(path);
        EXPECT_EQ(load.pictureProblem, c.problem);
        EXPECT_EQ(fresh.Effect().Texture().Picture().Width(), c.pictureWidth);
        EXPECT_EQ(fresh.form->Image->Picture().Width(), c.pictureWidth);
        // Takes what follows "Image=" in the case's text, the 6 being the length of that key with
        // its equals sign. The hint holds the path as written, relative or not, and not the place
        // where it was found.
        EXPECT_EQ(fresh.form->Image->Hint(), QString::fromUtf8(c.texture.mid(c.texture.indexOf("Image=") + 6)));
        EXPECT_TRUE(fresh.form->ShadowCheckBox->isChecked()); // the rest is loaded
        if (c.problem.isEmpty()) {
            EXPECT_NO_THROW(load.RequireComplete());
        } else {
            try {
                load.RequireComplete();
                // Reached only when RequireComplete returns; if it throws as it must, the catch
                // compares the message.
                ADD_FAILURE() << "an incomplete load passed";
            } catch (const EPlatformError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), c.problem);
            }
        }

        // Through the button: a notice that leaves the window usable.
        fresh.Load(path);
        EXPECT_TRUE(fresh.dialogs->errors.isEmpty());
        // With no problem the expected text is empty, and so is the result when no notice is up,
        // so this also shows that good loads stay quiet.
        EXPECT_EQ(NoticeShown(*fresh.form), c.problem);
    }
    QDir::setCurrent(previousFolder);
}

TEST_F(ProjectFileTest, StrokeGlowAndSpacingRoundTripAndAnOlderFileTurnsThemOff)
{
    form.SpacingSpinEdit->SetValue(12);
    form.StrokeCheckBox->setChecked(true);
    form.StrokeColorShape->SetBrushColor(0x123456);
    form.StrokeWidthSpinEdit->SetValue(9);
    form.GlowCheckBox->setChecked(true);
    form.GlowColorShape->SetBrushColor(0x00AAFF);
    form.GlowSizeSpinEdit->SetValue(33);
    form.GlowStrengthSpinEdit->SetValue(40);
    const QString path = PathOf("stroke.art");
    window.Save(path);
    const QByteArray saved = ReadExisting(path);
    // Colours are stored as decimal numbers: 0x123456 is 18 * 65536 + 52 * 256 + 86 = 1193046, and
    // 0x00AAFF is 170 * 256 + 255 = 43775. Comparing the end of the file also fixes the order: the
    // spacing closes the effect section, then come stroke and glow.
    EXPECT_TRUE(saved.endsWith("LetterSpacing=12\n\n[stroke]\nStroke=1\nStrokeColor=1193046\nStrokeWidth=9\n\n"
                               "[glow]\nGlow=1\nGlowColor=43775\nGlowSize=33\nGlowStrength=40\n"))
        << saved.constData();

    TestWindow other;
    other.Load(path);
    TMainForm& loaded = *other.form;
    EXPECT_TRUE(other.dialogs->errors.isEmpty());
    EXPECT_EQ(loaded.SpacingSpinEdit->Value(), 12);
    EXPECT_TRUE(loaded.StrokeCheckBox->isChecked());
    EXPECT_EQ(loaded.StrokeColorShape->BrushColor(), 0x123456);
    EXPECT_EQ(loaded.StrokeWidthSpinEdit->Value(), 9);
    EXPECT_TRUE(loaded.GlowCheckBox->isChecked());
    EXPECT_EQ(loaded.GlowColorShape->BrushColor(), 0x00AAFF);
    EXPECT_EQ(loaded.GlowSizeSpinEdit->Value(), 33);
    EXPECT_EQ(loaded.GlowStrengthSpinEdit->Value(), 40);
    // A reference and not a copy: the second load below goes into the same window, and the checks
    // after it read the new values through this name.
    const TArtEffect& effect = other.Effect();
    EXPECT_EQ(effect.LetterSpacing(), 12);
    EXPECT_TRUE(effect.Stroke().Enabled());
    EXPECT_EQ(effect.Stroke().Color(), 0x123456);
    EXPECT_EQ(effect.Stroke().Width(), 9);
    EXPECT_TRUE(effect.Glow().Enabled());
    EXPECT_EQ(effect.Glow().Color(), 0x00AAFF);
    EXPECT_EQ(effect.Glow().Size(), 33);
    EXPECT_EQ(effect.Glow().Strength(), 40);

    // An older file has none of it: all three off, the rest at their defaults.
    other.Load(WriteProject("older.art", "[text]\nText=Old design\n[effect]\nBlur=3\n"));
    // The file has an effect section but no LetterSpacing, and the spacing goes to 0. Blur, Alpha,
    // Angle, Noise and Spray behave differently: they keep what the box shows when their key is
    // absent.
    EXPECT_EQ(loaded.SpacingSpinEdit->Value(), 0);
    EXPECT_FALSE(loaded.StrokeCheckBox->isChecked());
    EXPECT_FALSE(loaded.GlowCheckBox->isChecked());
    // With the switch off, its width box is disabled as well, yet it shows the default 3 below and
    // not the 9 from before.
    EXPECT_FALSE(loaded.StrokeWidthSpinEdit->isEnabled());
    EXPECT_EQ(effect.LetterSpacing(), 0);
    EXPECT_FALSE(effect.Stroke().Enabled());
    EXPECT_FALSE(effect.Glow().Enabled());
    EXPECT_EQ(loaded.StrokeWidthSpinEdit->Value(), 3);
    EXPECT_EQ(loaded.GlowSizeSpinEdit->Value(), 10);
    EXPECT_EQ(loaded.GlowStrengthSpinEdit->Value(), 75);
}

TEST_F(ProjectFileTest, StrokeGlowAndSpacingValuesAreClampedToTheirRanges)
{
    struct Case {
        const char* content;
        int spacing, width, size, strength;
    };
    // The rows push past both ends of the ranges: spacing -20 to 100, width and size 1 to 64,
    // strength 0 to 100. The second row leaves both switches out, so it shows that the numbers are
    // limited and passed on to the label even while stroke and glow are off.
    const Case cases[] = {
        {"[effect]\nLetterSpacing=-99\n[stroke]\nStroke=1\nStrokeWidth=500\n[glow]\nGlow=1\nGlowSize=0\n"
         "GlowStrength=-5\n",
         -20, 64, 1, 0},
        {"[effect]\nLetterSpacing=1000\n[stroke]\nStrokeWidth=0\n[glow]\nGlowSize=65\nGlowStrength=101\n", 100, 1, 64,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        window.Load(WriteProject("ranges.art", c.content));
        EXPECT_EQ(form.SpacingSpinEdit->Value(), c.spacing);
        EXPECT_EQ(form.StrokeWidthSpinEdit->Value(), c.width);
        EXPECT_EQ(form.GlowSizeSpinEdit->Value(), c.size);
        EXPECT_EQ(form.GlowStrengthSpinEdit->Value(), c.strength);
        // The effect must hold the limited numbers too, for the label draws from these and not
        // from the boxes.
        EXPECT_EQ(window.Effect().LetterSpacing(), c.spacing);
        EXPECT_EQ(window.Effect().Stroke().Width(), c.width);
        EXPECT_EQ(window.Effect().Glow().Size(), c.size);
        EXPECT_EQ(window.Effect().Glow().Strength(), c.strength);
    }
}

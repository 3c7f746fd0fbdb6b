// Undo and redo in the main window: every kind of control comes back exactly,
// with the preview and one rebuild per step; typing bursts are one step;
// steps are named after what they change.
#include "app/DesignHistory.h"
#include "app/DesignState.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "support/FakeFormDialogs.h"
#include "support/MainWindowFixture.h"

#include <QLineEdit>
#include <QAction>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// gtest finds this by argument-dependent lookup on QString, so it has to stay outside the unnamed
// namespace below. Failed comparisons then show the text itself in quotes.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
// A step exists only once Settle has run, so a test calls it after a change and before it reads
// the stack or makes another change that must count separately.
class MainFormUndoTest : public ShownWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only leaves that function. The wrapper stops here
        // too, so nothing below touches a window that was not built.
        ASSERT_NO_FATAL_FAILURE(ShownWindowTest::SetUp());
        Settle();
    }
    // Qt delivers focus and window shortcuts only to an active window, and the typing and Ctrl+Z
    // tests depend on both.
    bool Show(QWidget& window) override { return ShowActive(window); }

    // Lets the window finish what a change started (the undo step is
    // recorded once the event loop is idle) and paint.
    void Settle()
    {
        // Handling events can queue further work, and the second pass picks that up.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Copies the label row by row at three bytes a pixel, so a row 40 pixels wide gives 120 bytes.
    // Any padding at the end of a scan line stays out, and two previews can be compared byte for
    // byte.
    std::vector<std::uint8_t> Preview()
    {
        TBitmap capture;
        form->ArtLabel()->CaptureImage(capture, clBtnFace);
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < capture.Height(); ++y) {
            const std::uint8_t* row = capture.ScanLine(y);
            pixels.insert(pixels.end(), row, row + 3 * capture.Width());
        }
        return pixels;
    }

    QString WritePicture(const QString& name)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // reported and the test goes on.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A running total, so tests compare it with a value read just before the action.
    int Rebuilds() const { return form->ArtLabel()->RebuildCount(); }
    QUndoStack& Stack() { return form->History().Stack(); }
    // Looks up by object name and gives null for an unknown one, which the callers do not check.
    QAction* Action(const char* name) { return form->findChild<QAction*>(name); }
};
} // namespace

// All cases run in turn on one window, and each ends with its change redone. A later case
// therefore starts from what the earlier ones left: Shadow is on after its first case, so the next
// one switches it off in prepare and on again as its change.
TEST_F(MainFormUndoTest, EachKindOfChangeUndoesExactlyWithOneRebuildAndRedoes)
{
    const QString wood = WritePicture("wood.png");
    const QString project = folder.filePath("saved.art");
    struct Case {
        const char* name;
        std::function<void()> prepare; // not part of the step
        std::function<void()> change;
        const char* stepName;
    };
    const Case cases[] = {
        {"value box", nullptr,
         [&] {
             form->BlurSpinEdit->setFocus();
             QTest::keyClick(form->BlurSpinEdit, Qt::Key_Up);
         },
         "Blur"},
        {"switch that parks a colour", nullptr, [&] { form->ShadowCheckBox->click(); }, "Shadow"},
        {"switch that parks it again", [&] { form->ShadowCheckBox->click(); }, [&] { form->ShadowCheckBox->click(); },
         "Shadow"},
        {"swatch",
         [&] { dialogs->colors.push_back(0x0000FF); },
         [&] { QTest::mouseClick(form->TextColorShape, Qt::LeftButton); }, "Text Color"},
        {"picture", [&] { form->TextureCheckBox->click(); },
         [&] {
             // The answer is queued before the click handler runs, because the handler asks for
             // the picture at once.
             dialogs->pictures.push_back(wood);
             form->ImageClick();
         },
         "Texture Picture"},
        {"unticking the texture discards its picture",
         [&] {
             form->TextureCheckBox->click();
             dialogs->pictures.push_back(wood);
             form->ImageClick();
         },
         [&] { form->TextureCheckBox->click(); }, "Texture"},
        {"list", [&] { form->GradualCheckBox->click(); },
         [&] {
             form->GradualComboBox->setFocus();
             QTest::keyClick(form->GradualComboBox, Qt::Key_Down);
         },
         "Gradient Layout"},
        {"transparency", nullptr, [&] { form->TransparentCheckBox->click(); }, "Transparent"},
        {"image size mode", nullptr, [&] { form->ImagePart().SizeModeComboBox->setCurrentIndex(1); }, "Image Size"},
        {"image scale", nullptr, [&] { form->ImagePart().ScaleComboBox->setCurrentIndex(1); }, "Image Scale"},
        {"loaded project",
         [&] {
             // The file is saved with one outline state and the text "Saved", then both are
             // altered. Without that, loading would change nothing and the check that the design
             // differs would fail. The Discard answer is for the question about unsaved changes.
             form->OutlineCheckBox->click();
             form->TextEdit->setText("Saved");
             form->SaveProject(project);
             form->OutlineCheckBox->click();
             form->TextEdit->setText("Before the load");
             dialogs->unsaved.push_back(IFormDialogs::UnsavedAnswer::Discard);
         },
         [&] { form->OpenProjectFile(project); }, "Load saved.art"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A nullptr entry makes an empty std::function, and calling one throws.
        if (c.prepare)
            c.prepare();
        // Lets the preparation become its own step first; otherwise it would merge into the change
        // and undo would go back too far.
        Settle();
        const TDesignState before = CaptureDesign(*form);
        const std::vector<std::uint8_t> previewBefore = Preview();
        // The stack keeps growing from case to case, so only the difference counts.
        const int steps = Stack().count();

        c.change();
        Settle();
        const TDesignState after = CaptureDesign(*form);
        const std::vector<std::uint8_t> previewAfter = Preview();
        // These two are fatal because without exactly one new step, the undo below would revert
        // something else.
        ASSERT_FALSE(after == before);
        ASSERT_EQ(Stack().count(), steps + 1);
        EXPECT_EQ(Action("UndoAction")->text(), QString("Undo %1").arg(c.stepName));

        // Read after the change has settled, so only the undo's rebuild is counted. A restore that
        // rebuilt once per control would exceed one.
        int rebuilds = Rebuilds();
        Action("UndoAction")->trigger();
        Settle();
        EXPECT_EQ(Rebuilds(), rebuilds + 1);
        EXPECT_TRUE(CaptureDesign(*form) == before);
        EXPECT_EQ(Preview(), previewBefore);
        EXPECT_EQ(Stack().count(), steps + 1); // undo records nothing new

        rebuilds = Rebuilds();
        Action("RedoAction")->trigger();
        Settle();
        EXPECT_EQ(Rebuilds(), rebuilds + 1);
        EXPECT_TRUE(CaptureDesign(*form) == after);
        EXPECT_EQ(Preview(), previewAfter);
    }
}

// Records three steps: switch on, colour to green, switch off. While the switch is off the swatch
// shows clBtnFace and its Tag holds the colour; undoing walks back through all three.
TEST_F(MainFormUndoTest, ParkedColoursAndEnabledStatesComeBackWithTheirSwitch)
{
    form->ShadowCheckBox->click();
    Settle();
    dialogs->colors.push_back(0x00FF00);
    QTest::mouseClick(form->ShadowColorShape, Qt::LeftButton);
    Settle();
    form->ShadowCheckBox->click(); // parks green
    Settle();
    ASSERT_EQ(form->ShadowColorShape->Tag(), 0x00FF00);

    // There is no Settle after the undo here, so the controls and the label must be restored
    // before trigger returns.
    Action("UndoAction")->trigger(); // the switch is on again, showing green
    EXPECT_TRUE(form->ShadowCheckBox->isChecked());
    EXPECT_TRUE(form->ShadowColorShape->isEnabled());
    EXPECT_TRUE(form->ShadowBlurSpinEdit->isEnabled());
    EXPECT_EQ(form->ShadowColorShape->BrushColor(), 0x00FF00);
    EXPECT_EQ(form->ArtLabel()->Effect().FontEffect().Shadow().Color(), 0x00FF00);

    Action("UndoAction")->trigger(); // the colour before green
    Action("UndoAction")->trigger(); // the switch off again
    EXPECT_FALSE(form->ShadowCheckBox->isChecked());
    EXPECT_FALSE(form->ShadowBlurSpinEdit->isEnabled());
    EXPECT_EQ(form->ShadowColorShape->BrushColor(), clBtnFace);
    EXPECT_EQ(form->ShadowColorShape->Tag(), 0x333333);
}

TEST_F(MainFormUndoTest, ABurstOfTypingIsOneStepAndAnotherBoxStartsANewOne)
{
    form->TextEdit->setFocus();
    form->TextEdit->selectAll();
    // Settling after every key gives each letter its own idle moment. The count of 1 thus shows
    // that five separate recordings are merged, not that they were taken together.
    for (const char* key : {"H", "e", "l", "l", "o"}) {
        QTest::keyClicks(form->TextEdit, key);
        Settle();
    }
    ASSERT_EQ(form->TextEdit->text(), "Hello");
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Action("UndoAction")->text(), "Undo Text");

    form->SizeSpinEdit->setFocus();
    // The spin box types into an inner line edit. With its content selected, "4" replaces the old
    // 33 and "8" makes it 48.
    form->SizeSpinEdit->findChild<QLineEdit*>()->selectAll();
    for (const char* key : {"4", "8"}) {
        QTest::keyClicks(form->SizeSpinEdit, key);
        Settle();
    }
    EXPECT_EQ(Stack().count(), 2);
    EXPECT_EQ(Action("UndoAction")->text(), "Undo Size");

    // Ctrl+Z in a text box is the window's undo, not the box's own.
    QTest::keyClick(form->SizeSpinEdit, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(form->SizeSpinEdit->Text(), "33");
    form->TextEdit->setFocus();
    // The size burst is already undone, so this second undo reaches the text burst and returns to
    // the starting caption in one go.
    QTest::keyClick(form->TextEdit, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(form->TextEdit->text(), "Lettrivex");
    EXPECT_EQ(form->ArtLabel()->Caption(), u"Lettrivex");
    // Steps come back in their original order: Ctrl+Shift+Z restores "Hello", then Ctrl+Y restores
    // 48, although the focus is in the text box both times.
    for (const auto redo : {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z),
                            QKeyCombination(Qt::ControlModifier, Qt::Key_Y)})
        QTest::keyClick(form->TextEdit, redo.key(), redo.keyboardModifiers());
    Settle();
    EXPECT_EQ(form->TextEdit->text(), "Hello");
    EXPECT_EQ(form->SizeSpinEdit->Text(), "48");
}

TEST_F(MainFormUndoTest, AChangeThatChangesNothingIsNoStep)
{
    // No Settle between the clicks, so by the time the loop is idle the design equals the starting
    // one. Settling in between would record the first click.
    form->OutlineCheckBox->click();
    form->OutlineCheckBox->click();
    Settle();
    EXPECT_EQ(Stack().count(), 0);
    // Typed and deleted again within one burst: no step either.
    form->TextEdit->setFocus();
    // Puts the cursor at the end with nothing selected, so "x" is appended and one Backspace
    // restores the exact text.
    form->TextEdit->end(false);
    QTest::keyClicks(form->TextEdit, "x");
    Settle();
    // The typed "x" has already had its idle moment, so a step recorded for it must vanish again
    // once the burst returns to its starting text.
    QTest::keyClick(form->TextEdit, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_FALSE(Action("UndoAction")->isEnabled());
}

// The current file in the main window: the title and its modified mark,
// Ctrl+S and Ctrl+Shift+S, and the "Save changes to <name>?" question before
// each way of closing or loading, with each answer.
#include "app/DesignHistory.h"
#include "app/MainForms.h"
#include "artfont/ArtLabel.h"
#include "support/FakeFormDialogs.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// Drives a real main window through keys, buttons and direct calls, while a fake set of dialogs
// supplies the answers a user would give. Each test queues its answers first, triggers the action,
// then checks the title, the modified mark, the files on disk and what the fake recorded. A dialog
// that finds no queued file name counts as cancelled, and several tests rely on that. The printing
// function at the top lets googletest show QString values as readable text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
using Answer = IFormDialogs::UnsavedAnswer;

struct Window {
    std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();
    // Borrowed: the form receives ownership in the constructor, so this pointer must not be used
    // once the form is gone.
    FakeFormDialogs* dialogs = nullptr;

    Window()
    {
        auto fake = std::make_unique<FakeFormDialogs>();
        // Taken before the move, which leaves the local pointer empty.
        dialogs = fake.get();
        form->SetDialogs(std::move(fake));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        // Keyboard shortcuts only work in an active window, so waiting until it is exposed is not
        // enough.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Settle();
    }

    // The second round gives events that were queued while the first one ran their turn.
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form.get(), key, modifiers);
        Settle();
    }

    void Change(const QString& text)
    {
        form->TextEdit->setText(text);
        Settle();
    }
};

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

TEST(MainFormFileTest, TitleNamesTheFileAndMarksUnsavedChangesUntilSavedOrUndoneToTheSave)
{
    QTemporaryDir folder;
    Window w;
    // Qt shows "[*]" as an asterisk or as nothing, but windowTitle() returns it unreplaced. The
    // title therefore reads the same with and without changes, and the mark has to be checked
    // through isWindowModified().
    EXPECT_EQ(w.form->windowTitle(), "Untitled[*]");
    EXPECT_FALSE(w.form->isWindowModified());

    w.Change("First");
    EXPECT_TRUE(w.form->isWindowModified());

    // Ctrl+S without a file asks for one.
    const QString first = folder.filePath("first.art");
    // The name must be queued before the key press, because the dialog is answered while the key
    // is being handled.
    w.dialogs->projectsToSave.push_back(first);
    w.Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.dialogs->saveProjectCalls, 1);
    EXPECT_EQ(w.form->windowTitle(), "first.art[*]");
    EXPECT_FALSE(w.form->isWindowModified());
    EXPECT_TRUE(ReadText(first).contains("Text=First"));

    // Ctrl+S with a file saves there without a dialog.
    w.Change("Second");
    EXPECT_TRUE(w.form->isWindowModified());
    w.Key(Qt::Key_S, Qt::ControlModifier);
    // Still 1: the file chosen the first time is remembered.
    EXPECT_EQ(w.dialogs->saveProjectCalls, 1);
    EXPECT_FALSE(w.form->isWindowModified());
    EXPECT_TRUE(ReadText(first).contains("Text=Second"));

    // Undoing back to the saved design clears the mark again.
    w.Change("Third");
    EXPECT_TRUE(w.form->isWindowModified());
    // One undo step leads from "Third" to "Second", the text last saved, so the mark depends on
    // the design matching the save and not on whether edits took place.
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.form->TextEdit->text(), "Second");
    EXPECT_FALSE(w.form->isWindowModified());

    // Ctrl+Shift+S always asks; cancelled, nothing changes.
    w.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // No name is queued, so the count rises to 2 but the title keeps the old file.
    EXPECT_EQ(w.dialogs->saveProjectCalls, 2);
    EXPECT_EQ(w.form->windowTitle(), "first.art[*]");
    const QString other = folder.filePath("other.art");
    w.dialogs->projectsToSave.push_back(other);
    w.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.form->windowTitle(), "other.art[*]");
    EXPECT_TRUE(QFile::exists(other));

    // A failed save keeps the mark and says why.
    w.Change("Fourth");
    // The folder in this path does not exist, so writing fails after a name was chosen. The
    // current file must stay other.art, since a failed save may not change it.
    w.dialogs->projectsToSave.push_back(folder.filePath("no such folder/x.art"));
    w.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.dialogs->errors.size(), 1);
    EXPECT_TRUE(w.form->isWindowModified());
    EXPECT_EQ(w.form->windowTitle(), "other.art[*]");
}

TEST(MainFormFileTest, EveryWayOfLeavingOrLoadingAsksFirstAndHonoursTheAnswer)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("other.art");
    {
        // The project to be loaded later is saved by a window of its own, which is gone before the
        // first case runs.
        Window maker;
        maker.Change("From the file");
        maker.form->SaveProject(project);
    }
    struct Way {
        const char* name;
        bool closes; // otherwise it loads
        std::function<void(Window&)> run;
    };
    const Way ways[] = {
        {"Close button", true, [](Window& w) { w.form->CloseButton->click(); }},
        {"title-bar close", true, [](Window& w) { w.form->close(); }},
        {"Ctrl+Q", true, [](Window& w) { w.Key(Qt::Key_Q, Qt::ControlModifier); }},
        {"Load button", false, [](Window& w) { w.form->LoadButton->click(); }},
        {"Escape", false, [](Window& w) { w.Key(Qt::Key_Escape); }},
        {"Ctrl+O", false, [](Window& w) { w.Key(Qt::Key_O, Qt::ControlModifier); }},
        {"a file opened directly", false, [&](Window& w) { w.form->OpenProjectFile(project); }},
    };
    for (const Way& way : ways) {
        // Seven ways times three answers make 21 cases, each with a fresh window so that no title,
        // history or queued answer carries over.
        for (const Answer answer : {Answer::Cancel, Answer::Discard, Answer::Save}) {
            SCOPED_TRACE(std::string(way.name) + " answered " + std::to_string(int(answer)));
            Window w;
            w.Change("Unsaved work");
            w.dialogs->unsaved.push_back(answer);
            const QString saveTo = folder.filePath("work.art");
            // An earlier Save case may have left this file, which would make the existence check
            // below meaningless.
            QFile::remove(saveTo);
            // Both names are queued whatever the answer, so a save made after Discard or Cancel
            // would leave a file and be noticed.
            w.dialogs->projectsToSave.push_back(saveTo);
            w.dialogs->projectsToOpen.push_back(project);
            way.run(w);
            w.Settle();

            // Comparing the whole list also shows that the question came exactly once.
            EXPECT_EQ(w.dialogs->questions, QStringList({"Save changes to Untitled?"}));
            const bool goesOn = answer != Answer::Cancel;
            EXPECT_EQ(QFile::exists(saveTo), answer == Answer::Save);
            if (way.closes) {
                EXPECT_EQ(w.form->isVisible(), !goesOn);
            } else {
                // After Save the window shows the loaded project, not work.art, which was written
                // just before.
                EXPECT_EQ(w.form->TextEdit->text(), goesOn ? "From the file" : "Unsaved work");
                EXPECT_EQ(w.form->windowTitle(), goesOn ? "other.art[*]" : "Untitled[*]");
                EXPECT_EQ(w.form->isWindowModified(), !goesOn);
            }
        }
    }
}

TEST(MainFormFileTest, NothingIsAskedWithoutUnsavedChanges)
{
    Window w;
    w.Change("Changed");
    // Undo returns to the untouched design, so neither loading nor closing has anything to ask
    // about.
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    w.form->LoadButton->click();
    // The open dialog was reached, but with no name queued it counts as cancelled and the window
    // stays as it was.
    EXPECT_EQ(w.dialogs->openProjectCalls, 1);
    w.form->CloseButton->click();
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_TRUE(w.dialogs->questions.isEmpty());
}

TEST(MainFormFileTest, SavingWhenAskedButCancellingTheSaveDialogGoesNowhere)
{
    Window w;
    w.Change("Unsaved work");
    w.dialogs->unsaved.push_back(Answer::Save); // then the save dialog is cancelled
    w.form->CloseButton->click();
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.dialogs->saveProjectCalls, 1);
    EXPECT_TRUE(w.form->isWindowModified());
}

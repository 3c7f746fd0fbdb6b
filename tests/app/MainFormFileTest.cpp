// The current file in the main window: the title and its modified mark,
// Ctrl+S and Ctrl+Shift+S, and the "Save changes to <name>?" question before
// each way of closing or loading, with each answer; projects opened from the
// command line and by dropping, pictures dropped as the texture, the recent
// projects, and crash recovery: its files, its private folder, and what a
// start does with files left behind that cannot be read; every key of the
// window wherever the focus is, and its context menu.
#include "app/AboutBox.h"
#include "app/AnimateDialog.h"
#include "app/Controls.h"
#include "app/CrashRecovery.h"
#include "app/DesignHistory.h"
#include "app/MainFormImage.h"
#include "app/MainFormStyles.h"
#include "app/MainForms.h"
#include "app/RecentProjects.h"
#include "app/Startup.h"
#include "app/StyleGallery.h"
#include "app/Styles.h"
#include "app/UserFiles.h"
#include "engine/ArtLabel.h"
#include "platform/IniFile.h"
#include "support/FakeFormDialogs.h"
#include "support/MainWindowFixture.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
using Answer = IFormDialogs::UnsavedAnswer;

struct Window {
    std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();
    FakeFormDialogs* dialogs = nullptr;

    Window()
    {
        dialogs = InstallDialogs<FakeFormDialogs>(*form);
        EXPECT_TRUE(ShowActive(*form));
        Settle();
    }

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
    EXPECT_EQ(w.form->windowTitle(), "Untitled[*]");
    EXPECT_FALSE(w.form->isWindowModified());

    w.Change("First");
    EXPECT_TRUE(w.form->isWindowModified());

    // Ctrl+S without a file asks for one.
    const QString first = folder.filePath("first.art");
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
    EXPECT_EQ(w.dialogs->saveProjectCalls, 1);
    EXPECT_FALSE(w.form->isWindowModified());
    EXPECT_TRUE(ReadText(first).contains("Text=Second"));

    // Undoing back to the saved design clears the mark again.
    w.Change("Third");
    EXPECT_TRUE(w.form->isWindowModified());
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.form->TextEdit->text(), "Second");
    EXPECT_FALSE(w.form->isWindowModified());

    // Ctrl+Shift+S always asks; cancelled, nothing changes.
    w.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.dialogs->saveProjectCalls, 2);
    EXPECT_EQ(w.form->windowTitle(), "first.art[*]");
    const QString other = folder.filePath("other.art");
    w.dialogs->projectsToSave.push_back(other);
    w.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.form->windowTitle(), "other.art[*]");
    EXPECT_TRUE(QFile::exists(other));

    // A failed save keeps the mark and says why.
    w.Change("Fourth");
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
        for (const Answer answer : {Answer::Cancel, Answer::Discard, Answer::Save}) {
            SCOPED_TRACE(std::string(way.name) + " answered " + std::to_string(int(answer)));
            Window w;
            w.Change("Unsaved work");
            w.dialogs->unsaved.push_back(answer);
            const QString saveTo = folder.filePath("work.art");
            QFile::remove(saveTo);
            w.dialogs->projectsToSave.push_back(saveTo);
            w.dialogs->projectsToOpen.push_back(project);
            way.run(w);
            w.Settle();

            EXPECT_EQ(w.dialogs->questions, QStringList({"Save changes to Untitled?"}));
            const bool goesOn = answer != Answer::Cancel;
            EXPECT_EQ(QFile::exists(saveTo), answer == Answer::Save);
            if (way.closes) {
                EXPECT_EQ(w.form->isVisible(), !goesOn);
            } else {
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
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    w.form->LoadButton->click();
    EXPECT_EQ(w.dialogs->openProjectCalls, 1);
    w.form->CloseButton->click();
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_TRUE(w.dialogs->questions.isEmpty());
}

TEST(MainFormFileTest, AChangeMadeJustBeforeClosingCounts)
{
    // Each change is followed at once by the close, before the event loop has
    // run any timer or deferred update.
    const struct {
        const char* name;
        std::function<void(TMainForm&, FakeFormDialogs&)> change;
    } changes[] = {
        {"a letter typed in the text box",
         [](TMainForm& form, FakeFormDialogs&) {
             form.TextEdit->setFocus();
             QTest::keyClick(form.TextEdit, Qt::Key_A);
         }},
        {"a value box stepped",
         [](TMainForm& form, FakeFormDialogs&) {
             form.BlurSpinEdit->setFocus();
             QTest::keyClick(form.BlurSpinEdit, Qt::Key_Up);
         }},
        {"a colour chosen from the keyboard",
         [](TMainForm& form, FakeFormDialogs& dialogs) {
             dialogs.colors.push_back(0x123456);
             form.TextColorShape->setFocus();
             QTest::keyClick(form.TextColorShape, Qt::Key_Space);
         }},
        {"the image's size mode", [](TMainForm& form, FakeFormDialogs&) {
             form.ImagePart().SizeModeComboBox->setCurrentIndex(1);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        Window w;
        ASSERT_FALSE(w.form->isWindowModified());
        c.change(*w.form, *w.dialogs);
        w.dialogs->unsaved.push_back(Answer::Cancel);
        EXPECT_FALSE(w.form->close());
        EXPECT_EQ(w.dialogs->questions, QStringList({"Save changes to Untitled?"}));
        EXPECT_TRUE(w.form->isVisible());
        EXPECT_TRUE(w.form->isWindowModified());
    }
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

TEST(MainFormFileTest, AProjectOpensFromTheCommandLine)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("some.art");
    {
        Window maker;
        maker.Change("From the command line");
        maker.form->SaveProject(project);
    }
    EXPECT_EQ(ProjectToOpen({"lettrivex"}), QString());
    const QString named = ProjectToOpen({"lettrivex", project});
    EXPECT_EQ(named, project);
    Window w;
    EXPECT_TRUE(w.form->OpenProjectFile(named));
    EXPECT_EQ(w.form->windowTitle(), "some.art[*]");
    EXPECT_EQ(w.form->TextEdit->text(), "From the command line");
    EXPECT_FALSE(w.form->isWindowModified());
    EXPECT_TRUE(w.dialogs->questions.isEmpty());

    // A file that is not there says so and changes nothing.
    EXPECT_FALSE(w.form->OpenProjectFile(folder.filePath("gone.art")));
    ASSERT_EQ(w.dialogs->errors.size(), 1);
    EXPECT_EQ(w.dialogs->errors[0], "Cannot read project " + folder.filePath("gone.art") + ": no such file");
    EXPECT_EQ(w.form->windowTitle(), "some.art[*]");
}

namespace {
// A text box that claims every key with a modifier for itself, as Qt's own
// text box does on Linux desktops with Ctrl+E (end of line) and Ctrl+Z.
class GreedyTextBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride
            && static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};
} // namespace

TEST(MainFormFileTest, EveryKeyOfTheWindowWorksWhicheverControlHasTheFocus)
{
    Window w;
    InstallAboutBox(*w.form);
    TMainForm& form = *w.form;
    auto* greedy = new GreedyTextBox(form.TextGroupBox);
    greedy->setObjectName("GreedyTextBox");
    form.TextGroupBox->layout()->addWidget(greedy);
    w.Settle();
    const auto action = [&form](const char* name) {
        QAction* found = form.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* action; // null: Escape, which runs the Load button
    };
    // In this order the undo keys always have a step to take, the work stays
    // unsaved (every "Save changes?" is cancelled, every file dialog too), so
    // the window stays open, and F1's box, over the window, comes last.
    const Key keys[] = {
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "UndoAction"},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "RedoAction"},
        {"Ctrl+Z again", Qt::Key_Z, Qt::ControlModifier, "UndoAction"},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, "RedoAction"},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, "OpenAction"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, nullptr},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "SaveAction"},
        {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "SaveAsAction"},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, "ExportAction"},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "CopyAction"},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, "QuitAction"},
        {"F1", Qt::Key_F1, Qt::NoModifier, "AboutAction"},
    };
    QWidget* const focuses[] = {form.TextEdit,       form.SizeSpinEdit, form.FontCombox,
                                form.BoldCheckBox,   form.TextColorShape, form.CloseButton,
                                form.ImagePart().SizeModeComboBox, greedy};
    int angle = 0;
    for (QWidget* focus : focuses) {
        SCOPED_TRACE(focus->objectName().toStdString());
        form.AngleSpinEdit->SetValue(++angle); // a step for the undo keys
        w.Settle();
        for (const Key& key : keys) {
            SCOPED_TRACE(key.name);
            focus->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), focus);
            QSignalSpy ran = key.action ? QSignalSpy(action(key.action), &QAction::triggered)
                                        : QSignalSpy(form.LoadButton, &QPushButton::clicked);
            QTest::keyClick(focus, key.key, key.modifiers);
            w.Settle();
            EXPECT_EQ(ran.count(), 1);
            EXPECT_TRUE(form.isVisible());
        }
        EXPECT_EQ(form.AngleSpinEdit->Value(), angle); // undone and redone
        EXPECT_EQ(w.dialogs->questions.size(), 3); // Ctrl+O, Escape and Ctrl+Q asked about the unsaved work
        w.dialogs->questions.clear();
        auto* about = form.findChild<QMessageBox*>(QStringLiteral("AboutBox"));
        ASSERT_NE(about, nullptr);
        about->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    EXPECT_EQ(w.dialogs->saveProjectCalls, 2 * int(std::size(focuses)));
    EXPECT_EQ(w.dialogs->suggestedNames.size(), qsizetype(std::size(focuses)));
}

namespace {
// Settings, recovery files and styles in a folder of the test's own while it lives.
class OwnUserFiles {
public:
    OwnUserFiles() { SetUserFilesRoot(folder.path()); }
    ~OwnUserFiles() { SetUserFilesRoot(QString()); }
    QString Path(const QString& name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
};

// The user's styles in a folder of the test's own while it lives: Qt's test
// mode would give every run the same one.
class OwnDataFolder {
public:
    OwnDataFolder()
        : FOldData(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(FData.path()));
        QStandardPaths::setTestModeEnabled(false);
    }
    ~OwnDataFolder()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (FOldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", FOldData);
    }

private:
    QTemporaryDir FData;
    QByteArray FOldData;
};
} // namespace

TEST(MainFormFileTest, TheContextMenuListsEveryActionWithItsKeys)
{
    const OwnUserFiles userFiles;
    const OwnDataFolder dataFolder;
    Window w;
    InstallAboutBox(*w.form);
    TMainForm& form = *w.form;
    EXPECT_EQ(form.contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList entries;
    for (const QAction* entry : form.actions()) {
        if (entry->isSeparator())
            entries << "-";
        else
            entries << (entry->text() + " " + QKeySequence::listToString(entry->shortcuts())).trimmed();
    }
    // The undo keys are the desktop's own, with Ctrl+Shift+Z and Ctrl+Y for Redo.
    ASSERT_GE(entries.size(), 2);
    EXPECT_TRUE(entries[0].startsWith("Undo Ctrl+Z"));
    EXPECT_TRUE(entries[1].startsWith("Redo ") && entries[1].contains("Ctrl+Shift+Z") && entries[1].contains("Ctrl+Y"));
    entries.remove(0, 2);
    EXPECT_EQ(entries, QStringList({"-", "New Ctrl+N", "Load ... Ctrl+O", "Recent Projects",
                                    "Save Ctrl+S", "Save As ... Ctrl+Shift+S", "Save as Image ... Ctrl+E",
                                    "Animate ...", "Copy Ctrl+C", "-", "Styles ...", "Save as style ...", "-", "Close Ctrl+Q",
                                    "-", "Zoom In Ctrl++; Ctrl+=", "Zoom Out Ctrl+-", "Zoom to Fit Ctrl+0",
                                    "Zoom 100 % Ctrl+1", "Style Gallery Ctrl+G", "-", "Lettrivex Help Shift+F1",
                                    "About Lettrivex F1"}));

    // The entries the menu once lacked do what their buttons do.
    const auto trigger = [&form](const char* name) {
        QAction* entry = form.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        entry->trigger();
        Window::Settle();
    };
    QGuiApplication::clipboard()->clear();
    trigger("CopyAction");
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), form.ImagePart().CurrentImage().size());

    // The entry opens the print row's Animate dialog (modal: closed here).
    bool animateShown = false;
    QTimer::singleShot(0, &form, [&animateShown] {
        if (auto* dialog = qobject_cast<TAnimateDialog*>(QApplication::activeModalWidget())) {
            animateShown = true;
            dialog->reject();
        }
    });
    trigger("AnimateAction");
    EXPECT_TRUE(animateShown);

    auto* styles = form.findChild<TMainFormStyles*>();
    ASSERT_NE(styles, nullptr);
    trigger("StylesAction");
    ASSERT_NE(styles->Gallery(), nullptr);
    EXPECT_TRUE(styles->Gallery()->isVisible());
    const int listed = styles->Gallery()->StyleList->count();

    w.dialogs->styleNames.push_back("  Mine  ");
    trigger("SaveStyleAction");
    EXPECT_TRUE(w.dialogs->errors.isEmpty()) << w.dialogs->errors.join("; ").toStdString();
    const std::vector<TStyle> all = AllStyles();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const TStyle& style) { return style.Name == "Mine"; }));
    EXPECT_EQ(styles->Gallery()->StyleList->count(), listed + 1); // the open gallery lists it
    ASSERT_NE(styles->Gallery()->StyleList->currentItem(), nullptr); // and picks it out
    EXPECT_EQ(styles->Gallery()->StyleList->currentItem()->text(), "Mine");
    trigger("SaveStyleAction"); // cancelled: nothing more
    EXPECT_EQ(AllStyles().size(), all.size());
    // The gallery's own button does the same.
    w.dialogs->styleNames.push_back("Mine too");
    styles->Gallery()->SaveStyleButton->click();
    EXPECT_EQ(AllStyles().size(), all.size() + 1);
    EXPECT_EQ(styles->Gallery()->StyleList->count(), listed + 2);
    styles->Gallery()->close();
}

TEST(MainFormFileTest, AProjectWhoseTextTheBoxCannotHoldIsRefusedAndTheDesignStays)
{
    QTemporaryDir folder;
    const auto projectWithText = [&folder](const QString& name, qsizetype length) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[text]\nText=" + QByteArray(length, 'x') + "\n[font]\nSize=40\n");
        return path;
    };
    const QString longest = projectWithText("longest.art", MaxTextLength);
    const QString tooLong = projectWithText("too-long.art", MaxTextLength + 1);

    Window w;
    w.Change("Work in progress");
    w.dialogs->unsaved.push_back(Answer::Discard);
    EXPECT_FALSE(w.form->OpenProjectFile(tooLong));
    ASSERT_EQ(w.dialogs->errors.size(), 1);
    EXPECT_EQ(w.dialogs->errors[0], "Cannot read project " + tooLong + ": its text is 32768 characters long; a text "
                                                                        "has at most 32767");
    EXPECT_EQ(w.form->TextEdit->text(), "Work in progress");
    EXPECT_EQ(w.form->SizeSpinEdit->Value(), 33);
    EXPECT_EQ(w.form->windowTitle(), "Untitled[*]");

    // The Load button says the same.
    w.dialogs->unsaved.push_back(Answer::Discard);
    w.dialogs->projectsToOpen.push_back(tooLong);
    w.form->LoadButton->click();
    EXPECT_EQ(w.dialogs->errors.size(), 2);
    EXPECT_EQ(w.form->TextEdit->text(), "Work in progress");

    // The longest text the box holds loads whole.
    w.dialogs->unsaved.push_back(Answer::Discard);
    EXPECT_TRUE(w.form->OpenProjectFile(longest));
    EXPECT_EQ(w.form->TextEdit->text(), QString(MaxTextLength, u'x'));
    EXPECT_EQ(w.form->SizeSpinEdit->Value(), 40);
}

namespace {
// Drops one file at a point of the window, as a file manager does.
void DropFile(TMainForm& form, const QString& fileName, QWidget* over)
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(fileName)});
    const QPointF at = over->mapTo(&form, over->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    if (enter.isAccepted())
        QCoreApplication::sendEvent(&form, &drop);
    Window::Settle();
    delete data;
}
} // namespace

TEST(MainFormFileTest, DroppedProjectsLoadAndDroppedPicturesBecomeTheTexture)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("dropped.art");
    {
        Window maker;
        maker.Change("Dropped");
        maker.form->SaveProject(project);
    }
    const QString picture = folder.filePath("wood.png");
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(picture));

    Window w;
    w.Change("Unsaved work");
    w.dialogs->unsaved.push_back(Answer::Discard);
    DropFile(*w.form, project, w.form->FontButton);
    EXPECT_EQ(w.dialogs->questions, QStringList({"Save changes to Untitled?"}));
    EXPECT_EQ(w.form->TextEdit->text(), "Dropped");
    EXPECT_EQ(w.form->windowTitle(), "dropped.art[*]");

    // A picture elsewhere than the texture group or the preview is refused.
    DropFile(*w.form, picture, w.form->FontButton);
    EXPECT_FALSE(w.form->TextureCheckBox->isChecked());
    for (QWidget* target : {static_cast<QWidget*>(w.form->MainPanel), static_cast<QWidget*>(w.form->ImagePanel)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        if (target != w.form->MainPanel)
            w.form->History().Stack().undo(); // back to no texture
        ASSERT_FALSE(w.form->TextureCheckBox->isChecked());
        const int steps = w.form->History().Stack().index();
        DropFile(*w.form, picture, target);
        EXPECT_TRUE(w.form->TextureCheckBox->isChecked());
        EXPECT_EQ(w.form->Image->Hint(), picture);
        EXPECT_EQ(w.form->ArtLabel()->Effect().FontEffect().Texture().Picture().Width(), 20);
        EXPECT_EQ(w.form->History().Stack().index(), steps + 1); // one undo step
    }
}

namespace {
QStringList RecentNames()
{
    QStringList names;
    for (const QString& file : TRecentProjects::Files())
        names << QFileInfo(file).fileName();
    return names;
}
} // namespace

TEST(MainFormFileTest, RecentProjectsAreTheLastTenOpenedOrSavedAndAVanishedOneIsDropped)
{
    const OwnUserFiles userFiles;
    QTemporaryDir folder;
    Window w;
    for (const char* name : {"a.art", "b.art", "c.art"}) {
        w.dialogs->projectsToSave.push_back(folder.filePath(name));
        w.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(RecentNames(), QStringList({"c.art", "b.art", "a.art"}));
    EXPECT_TRUE(w.form->OpenProjectFile(folder.filePath("a.art")));
    EXPECT_EQ(RecentNames(), QStringList({"a.art", "c.art", "b.art"}));

    // The menu lists them and opens one.
    auto* menu = w.form->findChild<QMenu*>("RecentProjectsMenu");
    ASSERT_TRUE(menu);
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[1]->text(), "&2 c.art");
    menu->actions()[1]->trigger();
    EXPECT_EQ(w.form->windowTitle(), "c.art[*]");

    // An entry whose file is gone says so and leaves the list.
    ASSERT_TRUE(QFile::remove(folder.filePath("b.art")));
    emit menu->aboutToShow();
    menu->actions()[2]->trigger();
    ASSERT_EQ(w.dialogs->errors.size(), 1);
    EXPECT_TRUE(w.dialogs->errors[0].contains("no such file"));
    EXPECT_EQ(RecentNames(), QStringList({"c.art", "a.art"}));

    for (int i = 0; i < 12; ++i) {
        w.dialogs->projectsToSave.push_back(folder.filePath(QString("n%1.art").arg(i)));
        w.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(RecentNames().size(), TRecentProjects::Limit);
    EXPECT_EQ(RecentNames().first(), "n11.art");
    EXPECT_EQ(RecentNames().last(), "n2.art");
}

TEST(MainFormFileTest, RecoveryFileFollowsUnsavedChangesGoesOnACleanEndAndIsOfferedAfterACrash)
{
    const OwnUserFiles userFiles;
    QString leftBehind;
    const QString crashCopy = userFiles.Path("crash-copy.art");
    {
        Window w;
        const QString file = w.form->Recovery().FileName();
        EXPECT_TRUE(file.startsWith(userFiles.Path("recovery/session-")));
        w.form->Recovery().WriteNow();
        EXPECT_FALSE(QFile::exists(file)); // nothing unsaved, nothing written

        w.form->ShadowCheckBox->click();
        w.Change("Work in progress");
        w.form->Recovery().WriteNow();
        EXPECT_TRUE(ReadText(file).contains("Text=Work in progress"));
        // A session that is running is not left behind.
        EXPECT_TRUE(TCrashRecovery::LeftBehind().isEmpty());

        // Undone to the start: nothing unsaved again.
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        w.form->Recovery().WriteNow();
        EXPECT_FALSE(QFile::exists(file));

        // A clean end removes it.
        w.Change("Closed cleanly");
        w.form->Recovery().WriteNow();
        ASSERT_TRUE(QFile::exists(file));
        w.dialogs->unsaved.push_back(Answer::Discard);
        w.form->close();
        EXPECT_FALSE(QFile::exists(file));

        // What a crashed session leaves: its files, with a lock nobody holds.
        Window crashed;
        crashed.Change("Before the crash");
        crashed.form->Recovery().WriteNow();
        leftBehind = userFiles.Path("recovery/session-0-0.art");
        ASSERT_TRUE(QFile::copy(crashed.form->Recovery().FileName(), leftBehind));
        ASSERT_TRUE(QFile::copy(leftBehind, crashCopy));
    }
    EXPECT_EQ(TCrashRecovery::LeftBehind(), QStringList({leftBehind}));

    {
        // Discard: the design stays as it starts, the files go.
        Window w;
        w.dialogs->restore.push_back(false);
        w.form->OfferRecovery();
        ASSERT_EQ(w.dialogs->questions.size(), 1);
        EXPECT_TRUE(w.dialogs->questions[0].startsWith("Lettrivex did not end cleanly. Restore the design"));
        EXPECT_EQ(w.form->TextEdit->text(), "Lettrivex");
        EXPECT_TRUE(TCrashRecovery::LeftBehind().isEmpty());
    }
    {
        // Restore: the design comes back as unsaved work of this session.
        ASSERT_TRUE(QFile::copy(crashCopy, leftBehind));
        Window w;
        w.dialogs->restore.push_back(true);
        w.form->OfferRecovery();
        EXPECT_EQ(w.form->TextEdit->text(), "Before the crash");
        EXPECT_EQ(w.form->windowTitle(), "Untitled[*]");
        EXPECT_TRUE(w.form->isWindowModified());
        EXPECT_EQ(w.form->History().Stack().undoText(), "Restore Design");
        EXPECT_TRUE(TCrashRecovery::LeftBehind().isEmpty());
        EXPECT_TRUE(ReadText(w.form->Recovery().FileName()).contains("Text=Before the crash"));
    }
}

namespace {
QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(Encoded(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

// Ends a test that would otherwise wait forever (a FIFO opened for reading
// waits for a writer): the alarm's default action stops the process.
struct HangGuard {
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
};
} // namespace

TEST(MainFormFileTest, ARecoveryFolderOthersMayWriteInIsNotUsedAndANewOneIsPrivate)
{
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner; // 0: the test's own
        const char* says;
    };
    const Case cases[] = {
        {"writable by all", 0777, 0, "other users may write in the folder"},
        {"writable by its group", 0770, 0, "other users may write in the folder"},
        {"sticky and writable by all, as /tmp is", 01777, 0, "other users may write in the folder"},
        {"another user's", 0700, 4242, "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnUserFiles userFiles;
        const QString folder = userFiles.Path("recovery");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(Encoded(folder).constData(), c.mode), 0);
        if (c.owner != 0 && ::chown(Encoded(folder).constData(), c.owner, c.owner) != 0) {
            std::fprintf(stderr, "note: no case of another user's folder, chown is not permitted here\n");
            continue;
        }
        WriteFile(folder + "/session-1-0.art", "[text]\nText=Planted\n");
        const QStringList before = Entries(folder);

        Window w;
        w.form->OfferRecovery();
        EXPECT_TRUE(w.dialogs->questions.isEmpty());
        ASSERT_EQ(w.dialogs->errors.size(), 1);
        EXPECT_TRUE(w.dialogs->errors[0].startsWith("Crash recovery is off: ")) << w.dialogs->errors[0].toStdString();
        EXPECT_TRUE(w.dialogs->errors[0].contains(c.says));
        EXPECT_TRUE(w.dialogs->errors[0].contains(folder));
        EXPECT_EQ(w.form->TextEdit->text(), "Lettrivex");
        EXPECT_TRUE(TCrashRecovery::LeftBehind().isEmpty());

        w.Change("Typed");
        w.form->Recovery().WriteNow();
        EXPECT_EQ(Entries(folder), before);
    }

    // A folder that is not there yet is made for the owner alone.
    const OwnUserFiles userFiles;
    Window w;
    w.Change("Typed");
    w.form->Recovery().WriteNow();
    EXPECT_TRUE(ReadText(w.form->Recovery().FileName()).contains("Text=Typed"));
    EXPECT_EQ(ModeOf(userFiles.Path("recovery")) & 07777, 0700u);
}

// Links left in the folder (from a time when others could write in it) are
// never written through: the person's own files stay as they are.
TEST(MainFormFileTest, NoLinkInTheRecoveryFolderIsWrittenThrough)
{
    struct Case {
        const char* name;
        const char* suffix; // of the session's file the link stands in for
        bool dangling;
    };
    const Case cases[] = {
        {"the design", ".art", false},
        {"the design, dangling", ".art", true},
        {"the note", ".path", false},
        {"the note, dangling", ".path", true},
        {"the lock", ".lock", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnUserFiles userFiles;
        QTemporaryDir own;
        const QString victim = own.filePath(c.dangling ? "made-by-no-one.txt" : "own.txt");
        if (!c.dangling)
            WriteFile(victim, "the person's own");
        ASSERT_TRUE(QDir().mkdir(userFiles.Path("recovery")));

        Window w;
        w.Change("Typed");
        const QString planted = w.form->Recovery().FileName().chopped(4) + c.suffix;
        ASSERT_TRUE(QFile::link(victim, planted));
        w.form->Recovery().WriteNow();

        if (c.dangling)
            EXPECT_FALSE(QFileInfo::exists(victim));
        else
            EXPECT_EQ(ReadText(victim), "the person's own");
        EXPECT_EQ(Entries(own.path()), c.dangling ? QStringList() : QStringList{"own.txt"});
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
    }
}

// What a start finds under a left-behind session's names may be anything: it
// is read without hanging or following a link, restored where the design is
// whole, and told once (then set aside) where it is not.
TEST(MainFormFileTest, ALeftBehindSessionThatCannotBeReadIsToldOnceAndNeverHangsTheStart)
{
    const HangGuard guard(120);
    enum class Plant { Fifo, LinkToZero, LinkToProject, TooLarge, NotAProject };
    struct Case {
        const char* name;
        const char* suffix; // of the session's file planted
        Plant plant;
        bool offered;     // the restore question is asked
        bool restored;    // the design comes back
        bool keptAside;   // the design is kept under another name
        const char* says; // in the question or the error
    };
    const Case cases[] = {
        {"note is a FIFO", ".path", Plant::Fifo, true, true, false, "not a regular file"},
        {"note links to /dev/zero", ".path", Plant::LinkToZero, true, true, false, "symbolic link"},
        {"note is too large", ".path", Plant::TooLarge, true, true, false, "larger than"},
        {"lock is a FIFO", ".lock", Plant::Fifo, true, true, false, ""},
        {"design is a FIFO", ".art", Plant::Fifo, false, false, false, "not a regular file"},
        {"design links to /dev/zero", ".art", Plant::LinkToZero, false, false, false, "symbolic link"},
        {"design links to a project", ".art", Plant::LinkToProject, false, false, false, "symbolic link"},
        {"design is too large", ".art", Plant::TooLarge, false, false, true, "larger than"},
        {"design is not a project", ".art", Plant::NotAProject, true, false, true, "not a Lettrivex project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnUserFiles userFiles;
        QTemporaryDir elsewhere;
        const QString project = elsewhere.filePath("elsewhere.art");
        WriteFile(project, "[text]\nText=Somewhere else\n");
        const QString folder = userFiles.Path("recovery");
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString stem = folder + "/session-1-0";
        WriteFile(stem + ".art", "[text]\nText=Before the crash\n[font]\nSize=40\n");
        WriteFile(stem + ".path", Encoded(elsewhere.filePath("p.art")));

        const QString planted = stem + c.suffix;
        QFile::remove(planted);
        switch (c.plant) {
        case Plant::Fifo:
            ASSERT_EQ(::mkfifo(Encoded(planted).constData(), 0600), 0);
            break;
        case Plant::LinkToZero:
            ASSERT_TRUE(QFile::link("/dev/zero", planted));
            break;
        case Plant::LinkToProject:
            ASSERT_TRUE(QFile::link(project, planted));
            break;
        case Plant::TooLarge: {
            QFile file(planted);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(qint64(TIniFile::MaxFileSize) + 1));
            break;
        }
        case Plant::NotAProject:
            WriteFile(planted, "not a design\n");
            break;
        }

        {
            Window w;
            w.dialogs->restore.push_back(true);
            w.form->OfferRecovery();
            ASSERT_EQ(w.dialogs->questions.size(), c.offered ? 1 : 0);
            ASSERT_EQ(w.dialogs->errors.size(), c.restored ? 0 : 1);
            const QString told = c.restored ? w.dialogs->questions[0] : w.dialogs->errors[0];
            EXPECT_TRUE(told.contains(c.says)) << told.toStdString();
            EXPECT_EQ(told.contains("The file is kept as"), c.keptAside) << told.toStdString();
            EXPECT_EQ(w.form->TextEdit->text(), c.restored ? "Before the crash" : "Lettrivex");
            if (c.restored && QByteArray(c.suffix) == ".path") {
                EXPECT_EQ(w.form->windowTitle(), "Untitled[*]");
            }
        }
        // Told once: the next start finds nothing to offer.
        EXPECT_TRUE(TCrashRecovery::LeftBehind().isEmpty());
        {
            Window w;
            w.form->OfferRecovery();
            EXPECT_TRUE(w.dialogs->questions.isEmpty());
            EXPECT_TRUE(w.dialogs->errors.isEmpty());
        }
        const QStringList kept = QDir(folder).entryList({"damaged-*-session-1-0.art"}, QDir::Files);
        EXPECT_EQ(kept.size(), c.keptAside ? 1 : 0);
        EXPECT_EQ(ReadText(project), "[text]\nText=Somewhere else\n");
    }
}

TEST(MainFormFileTest, TheWindowComesBackWithTheSizeAndPlaceItClosedWith)
{
    const OwnUserFiles userFiles;
    QRect closedWith;
    {
        Window w;
        // Wider and moved sideways: the test screen is not as tall as the window.
        w.form->setGeometry(QRect(w.form->geometry().topLeft() + QPoint(15, 0), w.form->size() + QSize(120, 0)));
        w.Settle();
        closedWith = w.form->geometry();
        w.form->close();
    }
    Window w;
    EXPECT_NE(w.form->geometry().size(), closedWith.size()); // a new window starts at its designed size
    w.form->RestoreWindowGeometry();
    // The test screen is shorter than the window, which the platform then
    // moves and shrinks to fit on each side; across, it has room.
    EXPECT_EQ(w.form->geometry().left(), closedWith.left());
    EXPECT_EQ(w.form->geometry().width(), closedWith.width());
}

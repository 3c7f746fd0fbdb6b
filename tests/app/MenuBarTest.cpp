// The menu bar: every action of the window in its menu with its keys, the
// same actions the right-click menu lists; New, and the built-in help.
#include "app/MainForms.h"
#include "app/MainFormImage.h"
#include "app/UserFiles.h"
#include "engine/ArtLabel.h"
#include "support/FakeFormDialogs.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QStringList EntriesOf(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* entry : menu.actions()) {
        if (entry->isSeparator())
            entries << "-";
        else
            entries << (entry->objectName().startsWith("UndoAction") || entry->objectName().startsWith("RedoAction")
                            ? entry->text()
                            : (entry->text() + " " + entry->shortcut().toString()).trimmed());
    }
    return entries;
}

// Settings and recovery files in a folder of the test's own while it lives.
class OwnUserFiles {
public:
    OwnUserFiles() { SetUserFilesRoot(folder.path()); }
    ~OwnUserFiles() { SetUserFilesRoot(QString()); }

private:
    QTemporaryDir folder;
};

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
} // namespace

TEST(MenuBarTest, EveryMenuHoldsItsActionsWithTheirKeys)
{
    TMainForm form;
    auto* bar = form.findChild<QMenuBar*>(QStringLiteral("MenuBar"));
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (const QAction* menu : bar->actions())
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Styles", "&Help"}));

    struct MenuCase {
        const char* Name;
        QStringList Starts; // each entry's text and keys, in order, from the top
    };
    const MenuCase cases[] = {
        {"FileMenu",
         {"New Ctrl+N", "Load ... Ctrl+O", "Recent Projects", "-", "Save Ctrl+S", "Save As ... Ctrl+Shift+S", "-",
          "Save as Image ... Ctrl+E", "Animate ...", "-", "Close Ctrl+Q"}},
        // Undo and Redo carry the desktop's own keys (the context menu's test).
        {"EditMenu", {"Undo", "Redo", "-", "Copy Ctrl+C"}},
        {"StylesMenu", {"Styles ...", "Save as style ..."}},
        {"HelpMenu", {"Lettrivex Help Shift+F1", "About Lettrivex F1"}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto* menu = bar->findChild<QMenu*>(QString::fromLatin1(c.Name));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(EntriesOf(*menu).mid(0, c.Starts.size()), c.Starts);
    }
    // The menus' entries are the window's own actions: the right-click menu lists each.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator() && !entry->menu()) {
                EXPECT_TRUE(form.actions().contains(entry)) << entry->text().toStdString();
            }
    // The web address moved into the bar's corner.
    EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner), form.WebLabel);
}

TEST(MenuBarTest, NewAsksAboutUnsavedChangesAndStartsAgainUntitled)
{
    const OwnUserFiles userFiles;
    TMainForm form;
    auto* dialogs = InstallDialogs<FakeFormDialogs>(form);
    ASSERT_TRUE(ShowActive(form));
    Settle();
    const QImage startUp = form.ImagePart().CurrentImage();

    form.TextEdit->setText(QStringLiteral("Changed"));
    form.BoldCheckBox->click();
    Settle();
    dialogs->unsaved.push_back(IFormDialogs::UnsavedAnswer::Cancel);
    QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(dialogs->questions.size(), 1);
    EXPECT_EQ(form.TextEdit->text(), "Changed"); // Cancel keeps the work

    dialogs->unsaved.push_back(IFormDialogs::UnsavedAnswer::Discard);
    QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(form.TextEdit->text(), "Lettrivex");
    EXPECT_FALSE(form.BoldCheckBox->isChecked());
    EXPECT_EQ(form.ImagePart().CurrentImage(), startUp);
    EXPECT_EQ(form.windowTitle(), "Untitled[*]");
    EXPECT_FALSE(form.isWindowModified());
    // One step, which Ctrl+Z takes back.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(form.TextEdit->text(), "Changed");
}

TEST(MenuBarTest, ShiftF1OpensTheBuiltInHelpWithoutBlocking)
{
    TMainForm form;
    ASSERT_TRUE(ShowActive(form));
    form.TextEdit->setFocus();
    QTest::keyClick(form.TextEdit, Qt::Key_F1, Qt::ShiftModifier);
    auto* box = form.findChild<QMessageBox*>(QStringLiteral("HelpBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->text().contains("Ctrl+E"));
}

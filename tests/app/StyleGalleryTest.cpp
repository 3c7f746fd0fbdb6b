// The style gallery as a panel of the window: beside the preview, never over
// it; hidden and shown from the View menu, Hide or Styles ..., and as it was
// left the next time the program starts.
#include "app/MainFormStyles.h"
#include "app/MainForms.h"
#include "app/StyleGallery.h"
#include "app/UserFiles.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class OwnUserFiles {
public:
    OwnUserFiles() { SetUserFilesRoot(folder.path()); }
    ~OwnUserFiles() { SetUserFilesRoot(QString()); }

private:
    QTemporaryDir folder;
};

// A window as the program starts one: its last place and panels restored.
std::unique_ptr<TMainForm> StartedWindow()
{
    auto form = std::make_unique<TMainForm>();
    form->RestoreWindowGeometry();
    EXPECT_TRUE(ShowExposed(*form));
    return form;
}

TMainFormStyles& Styles(TMainForm& form) { return *form.findChild<TMainFormStyles*>(); }
} // namespace

TEST(StyleGalleryTest, ShowsInTheSideColumnAndStartsAsItWasLeft)
{
    const OwnUserFiles userFiles;
    {
        // The first start shows it, in the window, beside the preview.
        auto form = StartedWindow();
        TStyleGallery* gallery = Styles(*form).Gallery();
        ASSERT_NE(gallery, nullptr);
        EXPECT_TRUE(gallery->isVisible());
        EXPECT_EQ(gallery->window(), form.get());
        EXPECT_TRUE(form->GalleryPlace->isAncestorOf(gallery));
        EXPECT_GT(gallery->mapTo(form.get(), QPoint(0, 0)).x(), form->PreviewGroupBox->geometry().right());
        EXPECT_GT(gallery->StyleList->count(), 10);
        EXPECT_TRUE(Styles(*form).GalleryAction->isChecked());
        // Tab reaches it after the Image group and before the buttons under both columns.
        QStringList order;
        QWidget* widget = form->TextEdit;
        do {
            order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != form->TextEdit);
        EXPECT_LT(order.indexOf("CopyButton"), order.indexOf("StyleList"));
        EXPECT_LT(order.indexOf("StyleList"), order.indexOf("StylesButton"));

        gallery->findChild<QPushButton*>(QStringLiteral("GalleryCloseButton"))->click();
        EXPECT_FALSE(gallery->isVisible());
        EXPECT_FALSE(Styles(*form).GalleryAction->isChecked());
    }
    {
        // Left hidden: the next start makes none; the View menu brings it back.
        auto form = StartedWindow();
        EXPECT_EQ(Styles(*form).Gallery(), nullptr);
        Styles(*form).GalleryAction->trigger();
        ASSERT_NE(Styles(*form).Gallery(), nullptr);
        EXPECT_TRUE(Styles(*form).Gallery()->isVisible());
        Styles(*form).GalleryAction->trigger(); // and takes it away
        EXPECT_FALSE(Styles(*form).Gallery()->isVisible());
        Styles(*form).StylesButton->click();
        EXPECT_TRUE(Styles(*form).Gallery()->isVisible());
    }
    auto form = StartedWindow();
    ASSERT_NE(Styles(*form).Gallery(), nullptr);
    EXPECT_TRUE(Styles(*form).Gallery()->isVisible());
}

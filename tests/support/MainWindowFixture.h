// The main window as the window tests start it: its dialogs replaced by a
// test's own, shown on the offscreen screen.
#pragma once

#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "support/FakeFormDialogs.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Gives the window a new `Dialogs` and returns it; the window owns it.
template <class Dialogs>
Dialogs* InstallDialogs(TMainForm& form)
{
    auto dialogs = std::make_unique<Dialogs>();
    Dialogs* installed = dialogs.get();
    form.SetDialogs(std::move(dialogs));
    return installed;
}

// Shows the window and lets it paint once; false when it never became
// exposed (the caller's check says so).
[[nodiscard]] inline bool ShowExposed(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Shows the window and makes it the active one, so keys typed reach it;
// false when it never became exposed or active.
[[nodiscard]] inline bool ShowActive(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A main window as a person starts it, shown on the offscreen screen.
inline std::unique_ptr<TMainForm> ShownWindow()
{
    auto form = std::make_unique<TMainForm>();
    EXPECT_TRUE(ShowExposed(*form));
    return form;
}

// A test with a folder of its own and a shown main window whose dialogs a
// FakeFormDialogs answers.
class ShownWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form = std::make_unique<TMainForm>();
        dialogs = InstallDialogs<FakeFormDialogs>(*form);
        ASSERT_TRUE(Show(*form));
    }

    // How the window is shown; tests that type keys make it active as well.
    virtual bool Show(QWidget& window) { return ShowExposed(window); }

    TArtLabel& Label() { return *form->ArtLabel(); }

    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
    FakeFormDialogs* dialogs = nullptr;
};

// The About box: F1 in the main window opens it, without waiting for it to
// close, and it names the version the build was given; the window itself is
// left as it was.
#include "app/AboutBox.h"
#include "app/MainForms.h"
#include "app/Version.h"
#include "engine/ArtLabel.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

TEST(AboutBoxTest, F1OpensTheAboutBoxWithTheVersion)
{
    TMainForm form;
    InstallAboutBox(form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const int rebuilds = form.ArtLabel()->RebuildCount();
    EXPECT_EQ(form.findChild<QMessageBox*>(QStringLiteral("AboutBox")), nullptr);

    form.TextEdit->setFocus();
    QTest::keyClick(form.TextEdit, Qt::Key_F1);
    auto* box = form.findChild<QMessageBox*>(QStringLiteral("AboutBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_THAT(box->text().toStdString(), HasSubstr(std::string("Lettrivex ") + LettrivexVersion));
    EXPECT_THAT(box->text().toStdString(), HasSubstr(LettrivexWebPage));
    EXPECT_EQ(form.TextEdit->text(), QStringLiteral("Lettrivex"));
    EXPECT_EQ(form.ArtLabel()->RebuildCount(), rebuilds);

    // Closing it deletes it; F1 opens a new one.
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.findChild<QMessageBox*>(QStringLiteral("AboutBox")), nullptr);
    QTest::keyClick(form.TextEdit, Qt::Key_F1);
    EXPECT_NE(form.findChild<QMessageBox*>(QStringLiteral("AboutBox")), nullptr);
}

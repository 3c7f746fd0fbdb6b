// Entry point of every test executable: a QApplication on the offscreen
// platform (fonts, palettes and widgets need one), then GoogleTest.
// LETTRIVEX_TEST_DATA names the folder of kept test inputs; the build gives
// its place, so the tests find it however they are started.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LETTRIVEX_TEST_DATA"))
        qputenv("LETTRIVEX_TEST_DATA", LETTRIVEX_TEST_DATA_DIR);
    // A test that writes to a peer which has stopped reading (a service that
    // refused a body before its end) must see the failed write, not die of it.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    // The program's own settings and recovery files go to a test folder,
    // never to the user's.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every GUI test runs in an application object with a settings folder of its own, set before
// QSettings is first used, so the user's settings are never read or written. Listing the tests
// at build time runs without the tests' environment, hence the offscreen platform by default.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir ConfigHome;
    if (!ConfigHome.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit());
    QApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

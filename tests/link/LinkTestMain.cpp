#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The link reads its [Ports] group from $XDG_CONFIG_HOME/Corvane/Pyxalis AppLoader.conf. The
// tests get a folder of their own, set before QSettings is first used, so the user's file is
// never read or written.
int main(int argc, char** argv) {
    QTemporaryDir ConfigHome;
    if (!ConfigHome.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit());
    QCoreApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The link reads its [Ports] group from $XDG_CONFIG_HOME/Corvane/Pyxalis AppLoader.conf. The
// tests get folders of their own for the user's and the machine-wide settings
// ($XDG_CONFIG_DIRS), set before QSettings is first used, so no real file is read or written.
int main(int argc, char** argv) {
    QTemporaryDir ConfigHome;
    QTemporaryDir ConfigDirs;
    if (!ConfigHome.isValid() || !ConfigDirs.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", ConfigDirs.path().toLocal8Bit());
    QCoreApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

// Qt takes the settings folders from XDG_CONFIG_HOME (the user's) and XDG_CONFIG_DIRS (the
// machine-wide ones) once, at the first use of QSettings, so they are pointed at folders of this
// run before anything else. Writer processes started by the tests inherit them.
int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QTemporaryDir ConfigHome;
    const QTemporaryDir ConfigDirs;
    if (!ConfigHome.isValid() || !ConfigDirs.isValid()) {
        std::fprintf(stderr, "cannot create a temporary settings folder\n");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", ConfigDirs.path().toLocal8Bit().constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

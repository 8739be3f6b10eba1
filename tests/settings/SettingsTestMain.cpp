#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

// Qt takes the settings folder from XDG_CONFIG_HOME once, at the first use of QSettings, so it is
// pointed at a folder of this run before anything else. Writer processes started by the tests
// inherit it.
int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QTemporaryDir ConfigHome;
    if (!ConfigHome.isValid()) {
        std::fprintf(stderr, "cannot create a temporary settings folder\n");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit().constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

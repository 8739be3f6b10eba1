#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

// Every GUI test runs inside one application object on the offscreen platform (ctest sets it;
// listing the tests at build time and runs by hand get it here). Settings go to a folder of
// this run, set before Qt first reads XDG_CONFIG_HOME.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QTemporaryDir ConfigHome;
    if (!ConfigHome.isValid()) {
        std::fprintf(stderr, "cannot create a temporary settings folder\n");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit().constData(), 1);
    QApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QCoreApplication>
#include <gtest/gtest.h>

// The link waits in Qt's event loop, so every test runs inside an application object.
int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QCoreApplication>
#include <gtest/gtest.h>

// The link waits in Qt's event loop, so the tests run inside a QCoreApplication.
int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

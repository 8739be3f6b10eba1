#include "tests/support/TestMain.h"

#include "tests/support/SettingsFolders.h"

#include <cstdio>
#include <gtest/gtest.h>

// The code under test waits in Qt's event loop and keeps settings, so every test runs inside an
// application object, with settings folders of the run's own.
int main(int argc, char** argv) {
    const SettingsFolders Folders;
    if (!Folders.IsValid()) {
        std::fputs("cannot create the temporary settings folders\n", stderr);
        return 2;
    }
    const std::unique_ptr<QCoreApplication> App = MakeTestApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

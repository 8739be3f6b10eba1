/*
 * Makes the plain Qt core application object that the test main runs its tests inside.
 */
#include "tests/support/TestMain.h"

std::unique_ptr<QCoreApplication> MakeTestApplication(int& Argc, char** Argv) {
    return std::make_unique<QCoreApplication>(Argc, Argv);
}

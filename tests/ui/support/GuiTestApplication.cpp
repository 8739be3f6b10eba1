/*
 * Creates the widget-capable QApplication for GUI tests, on the offscreen platform unless the
 * environment names another.
 */
#include "tests/support/TestMain.h"
#include "tests/ui/support/UiTestSupport.h"

#include <QApplication>

std::unique_ptr<QCoreApplication> MakeTestApplication(int& Argc, char** Argv) {
    UseOffscreenUnlessTold();
    return std::make_unique<QApplication>(Argc, Argv);
}

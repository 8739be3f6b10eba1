/*
 * Implements the GUI test helpers. The error recorder installs its own sink into the error
 * display, keeps the one it replaced and puts it back when destroyed. Status texts are read
 * through the window's TStatusBar child of the given name.
 */
#include "tests/ui/support/UiTestSupport.h"

#include "settings/UserSettings.h"
#include "ui/common/TStatusBar.h"

RecordedErrors::RecordedErrors()
    : Previous(SetErrorDisplay([this](const QString& Text, const QString& Detail) {
          Texts << Text;
          Details << Detail;
      })) {}

RecordedErrors::~RecordedErrors() {
    // The recording lambda captures this, so it must not stay installed once the instance is gone.
    SetErrorDisplay(std::move(Previous));
}

void ClearSettings() {
    const std::unique_ptr<QSettings> Settings = OpenUserSettings();
    Settings->clear();
    Settings->sync();
}

void UseOffscreenUnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString StatusText(const QWidget& Window, const char* Name) {
    return Child<TStatusBar>(Window, Name).Text();
}

#include "tests/ui/support/UiTestSupport.h"

#include "settings/UserSettings.h"
#include "ui/common/TStatusBar.h"

#include <QSettings>

namespace {

QSettings UserSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(SettingsOrganization),
                     QString::fromLatin1(SettingsApplication));
}

} // namespace

RecordedErrors::RecordedErrors()
    : Previous(SetErrorDisplay([this](const QString& Text, const QString& Detail) {
          Texts << Text;
          Details << Detail;
      })) {}

RecordedErrors::~RecordedErrors() {
    SetErrorDisplay(std::move(Previous));
}

void MapComPort(int Number, const QString& Device) {
    QSettings Settings = UserSettings();
    Settings.setValue(QStringLiteral("Ports/COM%1").arg(Number), Device);
    Settings.sync();
}

void ClearSettings() {
    QSettings Settings = UserSettings();
    Settings.clear();
    Settings.sync();
}

void UseOffscreenUnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString StatusText(const QWidget& Window, const char* Name) {
    return Child<TStatusBar>(Window, Name).Text();
}

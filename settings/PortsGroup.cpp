/*
 * Reads the [Ports] group of the user settings into a map from port number to device path. On
 * Windows the reading is compiled out and the map is always empty.
 */
#include "settings/PortsGroup.h"

#include "settings/UserSettings.h"

std::map<int, QString> ReadComPortDevices() {
    std::map<int, QString> Devices;
#ifndef Q_OS_WIN
    const auto Settings = OpenUserSettings();
    Settings->beginGroup(QStringLiteral("Ports"));
    for (const QString& Key : Settings->childKeys()) {
        if (!Key.startsWith(QStringLiteral("COM")))
            continue;
        bool IsNumber = false;
        const int Number = Key.mid(3).toInt(&IsNumber);
        const QString Device = Settings->value(Key).toString().trimmed();
        // The check that the key prints back the same rejects keys that merely parse: "COM03" and
        // "COM+3" both read as 3 but print as "COM3", so they are skipped. "COM0" fails the test
        // Number >= 1. The value is trimmed, so a value of only spaces counts as empty.
        if (IsNumber && Number >= 1 && QStringLiteral("COM%1").arg(Number) == Key &&
            !Device.isEmpty())
            Devices[Number] = Device;
    }
#endif
    return Devices;
}

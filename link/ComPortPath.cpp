#include "link/ComPortPath.h"

#include "link/UserSettings.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>
#include <map>

namespace {

// The devices set in [Ports], by port number; keys that are not COM<n> are ignored.
std::map<int, QString> MappedPorts() {
    std::map<int, QString> Mapped;
#ifndef Q_OS_WIN
    const auto Settings = OpenUserSettings();
    Settings->beginGroup(QStringLiteral("Ports"));
    for (const QString& Key : Settings->childKeys()) {
        if (!Key.startsWith(QStringLiteral("COM")))
            continue;
        bool IsNumber = false;
        const int Number = Key.mid(3).toInt(&IsNumber);
        const QString Device = Settings->value(Key).toString().trimmed();
        if (IsNumber && Number >= 1 && ComPortName(Number) == Key && !Device.isEmpty())
            Mapped[Number] = Device;
    }
#endif
    return Mapped;
}

QString DefaultPath(int PortNumber) {
#ifdef Q_OS_WIN
    return ComPortName(PortNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(PortNumber - 1);
#endif
}

bool DeviceExists(const QString& Device) {
#ifdef Q_OS_WIN
    for (const QSerialPortInfo& Port : QSerialPortInfo::availablePorts())
        if (Port.portName() == Device)
            return true;
    return false;
#else
    return QFileInfo::exists(Device);
#endif
}

} // namespace

QString ComPortName(int PortNumber) {
    return QStringLiteral("COM%1").arg(PortNumber);
}

QString ComPortPath(int PortNumber) {
    if (PortNumber < 1)
        return {};
#ifndef Q_OS_WIN
    const QString Device = OpenUserSettings()
                               ->value(QStringLiteral("Ports/") + ComPortName(PortNumber))
                               .toString()
                               .trimmed();
    if (!Device.isEmpty())
        return Device;
#endif
    return DefaultPath(PortNumber);
}

std::vector<ComPortMapping> ListComPortMappings() {
    std::map<int, QString> Mapped = MappedPorts();
    std::map<int, ComPortMapping> Ports;
    for (int Number = 1; Number <= ListedComPorts; ++Number)
        Ports[Number] = {Number, DefaultPath(Number), false, false};
    for (const auto& [Number, Device] : Mapped)
        Ports[Number] = {Number, Device, true, false};

    std::vector<ComPortMapping> List;
    for (auto& [Number, Port] : Ports) {
        Port.Exists = DeviceExists(Port.Device);
        List.push_back(Port);
    }
    return List;
}

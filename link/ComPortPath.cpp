/*
 * Maps COM port numbers to device paths and lists those mappings. A device set in the given map
 * wins; otherwise the platform default applies. The listing also reports whether each device is
 * present now.
 */
#include "link/ComPortPath.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

QString DefaultPath(int PortNumber) {
#ifdef Q_OS_WIN
    return ComPortName(PortNumber);
#else
    // Port numbers count from 1 but ttyS devices count from 0, so COM3 names /dev/ttyS2.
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

QString ComPortPath(int PortNumber, const ComPortDevices& Set) {
    if (PortNumber < 1)
        return {};
    const auto It = Set.find(PortNumber);
    // An entry with an empty device counts as unset, so the default applies.
    if (It != Set.end() && !It->second.isEmpty())
        return It->second;
    return DefaultPath(PortNumber);
}

std::vector<ComPortMapping> ListComPortMappings(const ComPortDevices& Set) {
    std::map<int, ComPortMapping> Ports;
    for (int Number = 1; Number <= ListedComPorts; ++Number)
        Ports[Number] = {Number, DefaultPath(Number), false, false};
    // Entries from Set overwrite the defaults for 1 to ListedComPorts and add any other number.
    // The std::map keeps everything in order of number.
    for (const auto& [Number, Device] : Set)
        Ports[Number] = {Number, Device, true, false};

    std::vector<ComPortMapping> List;
    for (auto& [Number, Port] : Ports) {
        Port.Exists = DeviceExists(Port.Device);
        List.push_back(Port);
    }
    return List;
}

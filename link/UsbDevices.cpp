/*
 * Picks out the serial ports whose USB vendor id is FtdiVendorId and orders them by PortNameLess.
 * This is the same order ListSerialPorts numbers FtdiIndex by.
 */
#include "link/UsbDevices.h"

#include "link/PortNameOrder.h"

#include <algorithm>

bool IsFtdiDevice(const QSerialPortInfo& Port) {
    // A port without a vendor id never matches.
    return Port.hasVendorIdentifier() && Port.vendorIdentifier() == FtdiVendorId;
}

QList<QSerialPortInfo> ListFtdiDevices() {
    QList<QSerialPortInfo> Devices;
    for (const QSerialPortInfo& Port : QSerialPortInfo::availablePorts())
        if (IsFtdiDevice(Port))
            Devices.append(Port);
    std::sort(Devices.begin(), Devices.end(),
              [](const QSerialPortInfo& A, const QSerialPortInfo& B) {
                  return PortNameLess(A.portName(), B.portName());
              });
    return Devices;
}

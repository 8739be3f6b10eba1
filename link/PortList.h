#pragma once

#include <QString>
#include <optional>
#include <vector>

// One serial port as the system lists it now.
struct SerialPortEntry {
    QString PortName;                // ttyUSB0, COM3
    QString SystemLocation;          // the device path, /dev/ttyUSB0
    std::optional<quint16> VendorId; // USB ids, when the port is a USB device
    std::optional<quint16> ProductId;
    QString SerialNumber; // empty when unknown
    QString Manufacturer;
    QString Description;
    bool IsFtdi = false;
    int FtdiIndex = -1;  // n of "device n" in the order CheckUSB and Open use; -1 if not FTDI
    QString StableAlias; // a /dev/serial/by-id/... link to the device, empty if none
};

// All serial ports, in port-name order.
std::vector<SerialPortEntry> ListSerialPorts();

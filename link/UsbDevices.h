#pragma once

#include <QList>
#include <QSerialPortInfo>

// USB vendor id of Future Technology Devices International; their USB-serial chips are the
// adapters the panels are connected with.
inline constexpr quint16 FtdiVendorId = 0x0403;

bool IsFtdiDevice(const QSerialPortInfo& Port);

// The serial ports of the FTDI devices connected now, in port-name order: "device 0" is the
// first.
QList<QSerialPortInfo> ListFtdiDevices();

#pragma once

#include <QSerialPort>
#include <QString>
#include <string>

// What the user can do when the device at Path did not open, judged from Qt's error code and
// the system's reason; empty when there is nothing useful to say.
std::string OpenFailureHint(QSerialPort::SerialPortError Error, const QString& Reason,
                            const QString& Path);

// What gives the user access to serial devices when the system denies it: the udev rule the
// package installs for FTDI adapters, or membership of the group dialout.
std::string PermissionDeniedHint();

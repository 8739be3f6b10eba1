#pragma once

#include <QSerialPort>
#include <QString>
#include <string>

// What the user can do when the device at Path did not open, judged from Qt's error code and
// the system's reason; empty when there is nothing useful to say.
std::string OpenFailureHint(QSerialPort::SerialPortError Error, const QString& Reason,
                            const QString& Path);

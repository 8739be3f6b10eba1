/*
 * Builds the hint shown for a failed open from Qt's error code, the system's text and the device
 * path. Only Linux yields hints. The PermissionError branches run from most to least specific, so
 * EACCES and EBUSY are matched before the generic lock-file case. Other platforms and other error
 * codes get an empty string.
 */
#include "link/OpenFailureHint.h"

#include <cerrno>

// Compiled on every platform, unlike the branches below, and also returned for EACCES in
// OpenFailureHint, so both give the same advice.
std::string PermissionDeniedHint() {
    return "Serial devices belong to the group dialout. For an FTDI USB adapter, the udev rule "
           "70-pyxalis-ftdi.rules, which the pyxalis-downloader package installs in "
           "/usr/lib/udev/rules.d, gives the user logged in at the seat access: with the rule in "
           "place, plug the adapter in again. Otherwise add yourself to the group with \"sudo "
           "usermod -a -G dialout $USER\", then log out and in again.";
}

std::string OpenFailureHint(QSerialPort::SerialPortError Error, const QString& Reason,
                            const QString& Path) {
#ifdef Q_OS_LINUX
    // Qt reports EACCES and EBUSY both as PermissionError; only the system's text tells them
    // apart, and Qt builds that text with qt_error_string.
    if (Error == QSerialPort::PermissionError && Reason == qt_error_string(EACCES))
        return PermissionDeniedHint();
    if (Error == QSerialPort::PermissionError && Reason == qt_error_string(EBUSY))
        return QStringLiteral("%1 is held by another program. ModemManager often claims new "
                              "USB serial devices; stop it with \"sudo systemctl stop "
                              "ModemManager\" or close the other program.")
            .arg(Path)
            .toStdString();
    // A PermissionError whose text matches neither EACCES nor EBUSY is taken to come from a lock
    // file held by another program.
    if (Error == QSerialPort::PermissionError)
        return QStringLiteral("%1 is in use by another program, which holds its LCK.. lock "
                              "file; close the other program.")
            .arg(Path)
            .toStdString();
    // The path may be a default /dev/ttyS device, which an entry in the [Ports] group can replace.
    if (Error == QSerialPort::DeviceNotFoundError)
        return QStringLiteral("There is no device %1. Check the cable, or set the device of "
                              "the COM port in the [Ports] group of the settings file.")
            .arg(Path)
            .toStdString();
#else
    Q_UNUSED(Error);
    Q_UNUSED(Reason);
    Q_UNUSED(Path);
#endif
    return {};
}

#pragma once

#include <QString>
#include <map>

// The devices the user set for COM ports in the [Ports] group of the settings file (e.g.
// COM3=/dev/ttyACM0), by port number. Keys that are not COM<n> with n from 1, and empty values,
// are left out. Read afresh at every call. Always empty on Windows, where COMn is the port
// itself.
std::map<int, QString> ReadComPortDevices();

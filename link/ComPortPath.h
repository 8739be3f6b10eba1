#pragma once

#include <QString>
#include <vector>

// The device that "COM Port" n names: COMn on Windows; elsewhere the path set for COMn in the
// [Ports] group of the settings file (e.g. COM3=/dev/ttyACM0), else /dev/ttyS<n-1>. Read afresh
// at every call. Empty for a number below 1.
QString ComPortPath(int PortNumber);

struct ComPortMapping {
    int Number = 0;
    QString Device;
    bool FromSettings = false; // set in [Ports] rather than the default
    bool Exists = false;       // the device is there now
};

// COM1 to COM20 and every COMn that [Ports] sets, in order of n.
std::vector<ComPortMapping> ListComPortMappings();

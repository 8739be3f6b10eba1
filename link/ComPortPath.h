#pragma once

#include <QString>
#include <vector>

// The COM ports offered by number, COM1 to COM20: the Properties dialog's choices, and the
// ports that every listing names whether [Ports] sets them or not.
inline constexpr int ListedComPorts = 20;

// "COMn", the name of "COM Port" n as the user sees it and as [Ports] keys it.
QString ComPortName(int PortNumber);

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

// The listed ports and every COMn that [Ports] sets, in order of n.
std::vector<ComPortMapping> ListComPortMappings();

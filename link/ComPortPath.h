#pragma once

#include <QString>
#include <map>
#include <vector>

// The devices the user set for COM ports, by port number (the settings' [Ports] group); the link
// is handed them and reads no settings itself.
using ComPortDevices = std::map<int, QString>;

// The COM ports offered by number, COM1 to COM20: the Properties dialog's choices, and the
// ports that every listing names whether [Ports] sets them or not.
inline constexpr int ListedComPorts = 20;

// "COMn", the name of "COM Port" n as the user sees it and as [Ports] keys it.
QString ComPortName(int PortNumber);

// The device that COM port n names: the one Set gives for it, else COMn on Windows and
// /dev/ttyS<n-1> elsewhere. Empty for a number below 1.
QString ComPortPath(int PortNumber, const ComPortDevices& Set = {});

struct ComPortMapping {
    int Number = 0;
    QString Device;
    bool FromSettings = false; // given by Set rather than the default
    bool Exists = false;       // the device is there now
};

// The listed ports and every COMn that Set names, in order of n.
std::vector<ComPortMapping> ListComPortMappings(const ComPortDevices& Set);

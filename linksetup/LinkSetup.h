#pragma once

#include <memory>
#include <string>

class CSerial;
class SettingsStore;

// How the program builds its one link from the user's settings and reads the USB detection.
// The GUI and pyxalis-flash both go through here, so the two never disagree on a port, a rate or
// what a detection result means.

// The four settings a link is built from; a change in any of them calls for a new link.
struct LinkParameters {
    int PortNumber = 1;
    unsigned BaudRate = 19200;
    unsigned BaudRateUSB = 115200;
    bool DetectUSB = true;

    bool operator==(const LinkParameters&) const = default;
};

// The driver queue sizes every link is built with.
inline constexpr unsigned LinkInQueueSize = 50;
inline constexpr unsigned LinkOutQueueSize = 500;

// Reads "COM Port", the rates that "Baud Rate" and "Baud Rate USB" select and "Detect USB", in
// that order. A rate index outside the rate list throws ConversionError
// "'' is not a valid integer value"; a store failure throws SettingsError.
LinkParameters ReadLinkParameters(const SettingsStore& Store);

// A new, unopened link with the queue sizes above.
std::unique_ptr<CSerial> CreateLink(const LinkParameters& Parameters);

// What a USB detection found.
enum class UsbDetection {
    OneDevice,      // the USB device is used; download at once
    SeveralDevices, // ambiguous: nothing can be used until one is unplugged
    NoDevice,       // the COM port is used
    DetectionOff,   // the COM port is used; no device was looked for
};

UsbDetection DetectUsb(const CSerial& Link);

// The status text the main window shows for a detection result.
std::string DetectionStatusText(UsbDetection Result);

// A download on this link goes to the USB device: detection found exactly one.
inline bool UsesUsbDevice(UsbDetection Result) {
    return Result == UsbDetection::OneDevice;
}

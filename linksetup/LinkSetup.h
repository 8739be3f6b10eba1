#pragma once

#include <memory>
#include <optional>
#include <string>

class CSerial;
class SettingsStore;

// How the program builds its one link from the user's settings and reads the USB detection.
// The GUI and pyxalis-flash both go through here, so the two never disagree on a port, a rate or
// what a detection result means.

// The four settings a link is built from; a change in any of them calls for a new link. Holds no
// defaults of its own: ReadLinkParameters fills every value, from the store or an override.
struct LinkParameters {
    int PortNumber;
    unsigned BaudRate;
    unsigned BaudRateUSB;
    bool DetectUSB;

    bool operator==(const LinkParameters&) const = default;
};

// The driver queue sizes every link is built with.
inline constexpr unsigned LinkInQueueSize = 50;
inline constexpr unsigned LinkOutQueueSize = 500;

// Values given for one run (pyxalis-flash's options) in place of the stored ones. A value given
// here is not read from the store, so a broken stored value it replaces does no harm.
struct LinkOverrides {
    std::optional<int> PortNumber;
    std::optional<unsigned> Rate; // for both the COM port and the USB device
    std::optional<bool> DetectUSB;
};

// Reads "COM Port", the rates that "Baud Rate" and "Baud Rate USB" select and "Detect USB", in
// that order, each unless Overrides gives it. A rate index outside the rate list throws
// ConversionError "'' is not a valid integer value"; a store failure throws SettingsError.
LinkParameters ReadLinkParameters(const SettingsStore& Store, const LinkOverrides& Overrides = {});

// A new, unopened link with the queue sizes above. Every Open reads the devices set for COM
// ports in the settings' [Ports] group afresh.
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

// Why a download cannot start on the link that detection found, or nothing when it can: several
// devices are always refused, and no device when the USB device is required.
std::optional<std::string> UsbRefusal(UsbDetection Result, bool UsbRequired);

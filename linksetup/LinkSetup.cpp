#include "linksetup/LinkSetup.h"

#include "link/CSerial.h"
#include "settings/RateList.h"
#include "settings/SettingsStore.h"

LinkParameters ReadLinkParameters(const SettingsStore& Store) {
    LinkParameters Parameters;
    Parameters.PortNumber = Store.GetComPort();
    Parameters.BaudRate = static_cast<unsigned>(RateFromIndex(Store.GetBaudRate()));
    Parameters.BaudRateUSB = static_cast<unsigned>(RateFromIndex(Store.GetBaudRateUSB()));
    Parameters.DetectUSB = Store.GetDetectUSB();
    return Parameters;
}

std::unique_ptr<CSerial> CreateLink(const LinkParameters& Parameters) {
    return std::make_unique<CSerial>(Parameters.PortNumber, Parameters.BaudRate,
                                     Parameters.BaudRateUSB, LinkInQueueSize, LinkOutQueueSize,
                                     Parameters.DetectUSB);
}

UsbDetection DetectUsb(const CSerial& Link) {
    switch (Link.CheckUSB()) {
    case CSerial::UsbSeveralDevices:
        return UsbDetection::SeveralDevices;
    case CSerial::UsbNoDevice:
        return UsbDetection::NoDevice;
    case CSerial::UsbDetectionOff:
        return UsbDetection::DetectionOff;
    default:
        // A failed device listing counts as one device, as the link reports it.
        return UsbDetection::OneDevice;
    }
}

std::string DetectionStatusText(UsbDetection Result) {
    switch (Result) {
    case UsbDetection::OneDevice:
        return "USB device found. Ready to download";
    case UsbDetection::SeveralDevices:
        return "More than one USB device connected. Please connect only one";
    case UsbDetection::NoDevice:
        return "No USB device found. Ready to open serial COM";
    case UsbDetection::DetectionOff:
        break;
    }
    return "Ready to open serial COM";
}

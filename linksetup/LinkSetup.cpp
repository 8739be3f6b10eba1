/*
 * Turns the settings store and any one-run overrides into LinkParameters and builds an unopened
 * CSerial from them. It also translates the link's CheckUSB codes into UsbDetection, and those
 * into status and refusal texts. DetectUsb only asks the link and opens nothing.
 */
#include "linksetup/LinkSetup.h"

#include "link/CSerial.h"
#include "settings/PortsGroup.h"
#include "settings/RateList.h"
#include "settings/SettingsStore.h"

LinkParameters ReadLinkParameters(const SettingsStore& Store, const LinkOverrides& Overrides) {
    LinkParameters Parameters{};
    Parameters.PortNumber = Overrides.PortNumber ? *Overrides.PortNumber : Store.GetComPort();
    if (Overrides.Rate) {
        // One override rate replaces both stored rates, so a COM link and a USB link alike run at
        // it.
        Parameters.BaudRate = *Overrides.Rate;
        Parameters.BaudRateUSB = *Overrides.Rate;
    } else {
        // The store holds indices into the rate list; RateFromIndex turns them into bit rates.
        Parameters.BaudRate = static_cast<unsigned>(RateFromIndex(Store.GetBaudRate()));
        Parameters.BaudRateUSB = static_cast<unsigned>(RateFromIndex(Store.GetBaudRateUSB()));
    }
    Parameters.DetectUSB = Overrides.DetectUSB ? *Overrides.DetectUSB : Store.GetDetectUSB();
    return Parameters;
}

std::unique_ptr<CSerial> CreateLink(const LinkParameters& Parameters) {
    auto Link = std::make_unique<CSerial>(Parameters.PortNumber, Parameters.BaudRate,
                                          Parameters.BaudRateUSB, LinkInQueueSize, LinkOutQueueSize,
                                          Parameters.DetectUSB);
    // The reader function itself is passed rather than its result, so each Open reads [Ports]
    // afresh.
    Link->SetComPortDevices(ReadComPortDevices);
    return Link;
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

std::optional<std::string> UsbRefusal(UsbDetection Result, bool UsbRequired) {
    if (Result == UsbDetection::SeveralDevices)
        return DetectionStatusText(Result);
    // This check comes after SeveralDevices, so several devices keep their own text even when USB
    // is required. With UsbRequired, both NoDevice and DetectionOff are refused.
    if (UsbRequired && Result != UsbDetection::OneDevice)
        return std::string("No USB device found");
    return std::nullopt;
}

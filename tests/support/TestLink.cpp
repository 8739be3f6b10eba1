/*
 * Builds CSerial links set up as the tests need them, and turns a failed Open into a returned
 * CSerialError.
 */
#include "tests/support/TestLink.h"

std::unique_ptr<CSerial> LinkOn(const std::string& Device, unsigned BaudRate, bool DetectUSB,
                                unsigned BaudRateUSB) {
    // 15 is the COM number that the header has Device stand for; the remaining arguments are
    // passed as given.
    auto Link = std::make_unique<CSerial>(15, BaudRate, BaudRateUSB, 50, 500, DetectUSB);
    Link->SetComDevice(QString::fromStdString(Device));
    return Link;
}

std::unique_ptr<CSerial> OpenLinkOn(const std::string& Device, unsigned BaudRate) {
    auto Link = LinkOn(Device, BaudRate);
    Link->Open();
    return Link;
}

// Only CSerialError is caught; any other exception passes through.
std::optional<CSerialError> OpenError(CSerial& Link) {
    try {
        Link.Open();
    } catch (const CSerialError& Error) {
        return Error;
    }
    return std::nullopt;
}

#pragma once

#include "link/CSerial.h"
#include "link/CSerialError.h"

#include <memory>
#include <optional>
#include <string>

// The link as the tests set it up: COM15 named by Device, the COM side at BaudRate, the USB side
// at BaudRateUSB, USB detection off unless asked. Not opened.
std::unique_ptr<CSerial> LinkOn(const std::string& Device, unsigned BaudRate = 115200,
                                bool DetectUSB = false, unsigned BaudRateUSB = 115200);

// LinkOn at BaudRate, opened as the engine opens it.
std::unique_ptr<CSerial> OpenLinkOn(const std::string& Device, unsigned BaudRate = 115200);

// The error Open throws, or nothing when it opens.
std::optional<CSerialError> OpenError(CSerial& Link);

#pragma once

#include "link/CSerial.h"
#include "link/CSerialError.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

// A COM-side link on Device at the rates given, USB detection off unless asked.
std::unique_ptr<CSerial> LinkOn(const std::string& Device, unsigned BaudRate = 115200,
                                bool DetectUSB = false);

// The error Open throws, or nothing when it opens.
std::optional<CSerialError> OpenError(CSerial& Link);

// Waits until the terminal behind Fd has input to read; false after two seconds.
bool WaitForInput(int Fd);

// Processor time (user and system) this process has used so far, in seconds.
double CpuSeconds();

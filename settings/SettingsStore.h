#pragma once

#include "settings/SettingsValues.h"

#include <cstdint>
#include <string>

// The user's settings, kept where the platform keeps per-user settings (see
// settings/UserSettings.h). Every accessor opens the store anew, so a value written by another
// instance or another process is seen by the next read; nothing is kept in between, and instances
// are interchangeable.
//
// Every value is stored as text: integers in decimal, booleans as "1" or "0". A missing value,
// and for integers and booleans text that is not a 32-bit integer, reads as the default that
// SettingsValues holds ("Default File": empty). A value
// of another type than text makes the read throw SettingsError "Invalid data type for '<name>'";
// a value that cannot be stored makes the write throw SettingsError
// "Failed to set data for '<name>'" and leaves the stored value as it was. Ranges are not
// checked.
class SettingsStore {
public:
    // "COM Port".
    std::int32_t GetComPort() const;
    void SetComPort(std::int32_t Port);

    // "Baud Rate", an index into RateList for the COM port.
    std::int32_t GetBaudRate() const;
    void SetBaudRate(std::int32_t Index);

    // "Baud Rate USB", an index into RateList for USB devices.
    std::int32_t GetBaudRateUSB() const;
    void SetBaudRateUSB(std::int32_t Index);

    // "Detect USB": look for USB devices and prefer them. Any integer but 0 is true.
    bool GetDetectUSB() const;
    void SetDetectUSB(bool Detect);

    // "Reset": restart the panel after a successful download. Any integer but 0 is true.
    bool GetReset() const;
    void SetReset(bool Reset);

    // "Default File", the firmware file shown at start, UTF-8.
    std::string GetDefaultFile() const;
    void SetDefaultFile(const std::string& Path);

    // Stores the five values of the Properties dialog, also unchanged ones, in the order COM
    // port, rate, reset, USB rate, detection. The first failure stops it; the values before it
    // stay stored.
    void StoreAll(const SettingsValues& Values);
};

#pragma once

#include <cstdint>

// The five values that the Properties dialog edits. A default-constructed one holds the
// defaults: what the store reads for a value that is missing or not a number.
struct SettingsValues {
    std::int32_t ComPort = 1;
    std::int32_t BaudRate = 1;    // index into RateList: 19200 bit/s
    std::int32_t BaudRateUSB = 4; // index into RateList: 115200 bit/s
    bool DetectUSB = true;
    bool Reset = false;

    bool operator==(const SettingsValues&) const = default;
};

#pragma once

#include <cstdint>

// The five values that the Properties dialog edits, initialised to the defaults of the store.
struct SettingsValues {
    std::int32_t ComPort = 1;
    std::int32_t BaudRate = 1;    // index into RateList
    std::int32_t BaudRateUSB = 4; // index into RateList
    bool DetectUSB = true;
    bool Reset = false;

    bool operator==(const SettingsValues&) const = default;
};

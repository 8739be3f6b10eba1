#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The line speeds offered for the COM port and for USB, in bits per second. The store keeps
// indexes into this list, not rates.
inline constexpr std::array<std::int32_t, 5> RateList{9600, 19200, 38400, 57600, 115200};

// The rate at Index. An index outside the list has no entry, and the empty text of a missing
// entry is no number: throws ConversionError "'' is not a valid integer value".
std::int32_t RateFromIndex(std::int32_t Index);

// The index of BitsPerSecond in RateList, or nothing when the list does not offer that rate.
std::optional<std::int32_t> IndexFromRate(std::int32_t BitsPerSecond);

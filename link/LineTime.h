#pragma once

#include <chrono>

// How long one byte takes on a line at Rate bit/s: a start bit, 8 data bits and a stop bit. Zero
// for an unknown rate (0).
constexpr std::chrono::nanoseconds LineByteTime(unsigned Rate) {
    return Rate == 0 ? std::chrono::nanoseconds(0)
                     : std::chrono::nanoseconds(10'000'000'000LL / Rate);
}

#pragma once

#include <string>

// A property of the download does not hold: says which on stderr and aborts, which libFuzzer
// reports as a finding with its input.
[[noreturn]] void Violation(const std::string& What);

inline void Require(bool Holds, const char* What) {
    if (!Holds)
        Violation(What);
}

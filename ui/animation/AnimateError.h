#pragma once

#include <stdexcept>
#include <string>

// The player's failure to open its clip. The message is what the user sees ("Cannot open
// AVI"); Reason says what is wrong with the file.
class AnimateError : public std::runtime_error {
public:
    explicit AnimateError(const std::string& Reason)
        : std::runtime_error("Cannot open AVI"), Reason(Reason) {}
    std::string Reason;
};

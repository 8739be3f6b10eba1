#pragma once

#include <stdexcept>
#include <string>

// A text that should hold an integer does not: "'<text>' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& Text)
        : std::runtime_error("'" + Text + "' is not a valid integer value") {}
};

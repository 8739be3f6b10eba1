#pragma once

#include <stdexcept>

// A value of the settings store that could not be read or stored. The message names the value,
// e.g. "Failed to set data for 'Reset'".
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

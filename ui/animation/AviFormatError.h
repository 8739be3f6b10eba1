#pragma once

#include <stdexcept>

// A file that is not a clip the player can show: not an AVI file, damaged, cut short, or in a
// format it does not decode. The message says what is wrong with it, in plain words.
class AviFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

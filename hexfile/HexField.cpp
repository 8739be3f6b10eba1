/*
 * Reads a fixed-width hex field, decoding it by hand when all Width characters are hex digits.
 */
#include "hexfile/HexField.h"

#include <cstdio>

namespace {

int HexDigit(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

} // namespace

bool ScanHexField(const char* Text, int Width, unsigned& Value) {
    unsigned Result = 0;
    int I = 0;
    for (; I < Width; ++I) {
        const int Digit = HexDigit(Text[I]);
        if (Digit < 0)
            break;
        Result = Result * 16 + static_cast<unsigned>(Digit);
    }
    // A field such as "1G" stops at I = 1 and falls through, and sscanf then gives 1.
    if (I == Width) {
        Value = Result;
        return true;
    }
    // Any width other than 2 takes the four-digit format.
    return std::sscanf(Text, Width == 2 ? "%2x" : "%4x", &Value) == 1;
}

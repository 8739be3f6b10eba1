#include "hexfile/HexField.h"

#include <cstdio>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ScanHexField(const char* Text, int Width, unsigned& Value) {
    unsigned value = 0;
    int i = 0;
    for (; i < Width; ++i) {
        const int digit = HexDigit(Text[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (i == Width) {
        Value = value;
        return true;
    }
    return std::sscanf(Text, Width == 2 ? "%2x" : "%4x", &Value) == 1;
}

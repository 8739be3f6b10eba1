#include "hexfile/HexRecord.h"

#include "hexfile/HexField.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101u;

// Count characters (at most 8) at Text as one word, first character lowest; '0' stands in for
// the missing ones, as a hex digit of value 0.
std::uint64_t Load(const char* Text, int Count) {
    std::uint64_t word = Ones * '0';
    if (Count == 8 && std::endian::native == std::endian::little) {
        std::memcpy(&word, Text, 8);
        return word;
    }
    for (int i = 0; i < Count; ++i) {
        word &= ~(std::uint64_t{0xFF} << (8 * i));
        word |= std::uint64_t{static_cast<unsigned char>(Text[i])} << (8 * i);
    }
    return word;
}

// Stores the four bytes of Word at Out, lowest first.
void Store(std::uint32_t Word, std::uint8_t* Out) {
    if (std::endian::native == std::endian::little) {
        std::memcpy(Out, &Word, 4);
        return;
    }
    for (int i = 0; i < 4; ++i)
        Out[i] = static_cast<std::uint8_t>(Word >> (8 * i));
}

// Eight hex digits, loaded as by Load, to four bytes (first digit pair lowest) in Bytes, all
// characters at once; false if any is not a hex digit. Adds the four bytes to Sum, in two
// 16-bit lanes.
bool DecodeEight(std::uint64_t c, std::uint32_t& Bytes, std::uint64_t& Sum) {
    // Range checks per byte on bit 7; they hold only for characters below 0x80.
    if ((c & Ones * 0x80) != 0)
        return false;
    const std::uint64_t lower = c | Ones * 0x20;
    const std::uint64_t digit = (c + Ones * (0x80 - '0')) & ~(c + Ones * (0x7F - '9'));
    const std::uint64_t letter = (lower + Ones * (0x80 - 'a')) & ~(lower + Ones * (0x7F - 'f'));
    if (((digit | letter) & Ones * 0x80) != Ones * 0x80)
        return false;
    // '0'-'9' and 'a'-'f' / 'A'-'F' carry their value in the low four bits, letters less 9.
    const std::uint64_t nibbles = (c & Ones * 0x0F) + 9 * ((letter >> 7) & Ones);
    std::uint64_t bytes =
        (nibbles & 0x000F000F000F000Fu) << 4 | (nibbles >> 8 & 0x000F000F000F000Fu);
    bytes = (bytes | bytes >> 8) & 0x0000FFFF0000FFFFu;
    bytes = (bytes | bytes >> 16) & 0xFFFFFFFFu;
    Sum += (bytes & 0x00FF00FFu) + (bytes >> 8 & 0x00FF00FFu);
    Bytes = static_cast<std::uint32_t>(bytes);
    return true;
}

bool Accepted(unsigned Type) {
    return Type == 0 || Type == 1 || Type == 2 || Type == 4;
}

std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

bool DecodePlainRecord(const char* Line, int Length, HexRecord& Record) {
    // A record has an odd length (2n + 11), so the characters after the colon pair up.
    if (Length < 11 || Line[0] != ':' || Length % 2 == 0)
        return false;
    const int digits = Length - 1;
    std::uint64_t sum = 0;
    std::uint32_t head = 0; // count, address high and low byte, type
    for (int i = 0; i < digits; i += 8) {
        std::uint32_t bytes = 0;
        if (!DecodeEight(Load(Line + 1 + i, std::min(8, digits - i)), bytes, sum))
            return false;
        Store(bytes, Record.Bytes + i / 2);
        if (i == 0)
            head = bytes;
    }
    // The last pair is the checksum: all pairs together sum to 0 modulo 256.
    const std::uint64_t total = (sum & 0xFFFF) + (sum >> 16 & 0xFFFF);
    const int count = static_cast<int>(head & 0xFF);
    const int type = static_cast<int>(head >> 24);
    if (2 * count + 11 != Length || !Accepted(static_cast<unsigned>(type)) || total % 256 != 0)
        return false;
    Record.Count = count;
    Record.Address = (head & 0xFF00) | (head >> 16 & 0xFF);
    Record.Type = type;
    return true;
}

std::string CheckRecordFields(const char* Line, int Length, HexRecord& Record) {
    if (Length == 0)
        return "blank line";
    if (Length < 11)
        return Format("line has %u characters, a record has at least 11",
                      static_cast<unsigned>(Length));
    if (Line[0] != ':')
        return "line does not start with ':'";
    unsigned count = 0;
    if (!ScanHexField(Line + 1, 2, count))
        return "byte count is not hexadecimal";
    const int n = static_cast<int>(count);
    if (Length != 2 * n + 11)
        return Format("line has %u characters, expected %u for %u data bytes",
                      static_cast<unsigned>(Length), static_cast<unsigned>(2 * n + 11), count);
    unsigned address = 0;
    if (!ScanHexField(Line + 3, 4, address))
        return "address is not hexadecimal";
    unsigned type = 0;
    if (!ScanHexField(Line + 7, 2, type))
        return "record type is not hexadecimal";
    if (!Accepted(type))
        return Format("record type %02X is not accepted", type);
    unsigned checksum = 0;
    if (!ScanHexField(Line + Length - 2, 2, checksum))
        return "checksum is not hexadecimal";
    unsigned sum = 0;
    for (int i = 0; i < n + 4; ++i) {
        unsigned value = 0;
        if (!ScanHexField(Line + 1 + 2 * i, 2, value))
            return Format("characters %u to %u are not a hexadecimal byte",
                          static_cast<unsigned>(2 + 2 * i), static_cast<unsigned>(3 + 2 * i));
        Record.Bytes[i] = static_cast<std::uint8_t>(value);
        sum += Record.Bytes[i];
    }
    const unsigned expected = (256 - sum % 256) % 256;
    if (checksum != expected)
        return Format("checksum is 0x%02X, expected 0x%02X", checksum, expected);
    Record.Count = n;
    // A signed field ("-FFF") converts to more than 16 bits; the record address is 16 bits, so
    // the upper address alone decides the 64 KiB window the record lands in.
    Record.Address = address & 0xFFFF;
    Record.Type = static_cast<int>(type);
    return {};
}

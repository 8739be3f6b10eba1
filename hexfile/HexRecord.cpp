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
    std::uint64_t Word = Ones * '0';
    if (Count == 8 && std::endian::native == std::endian::little) {
        std::memcpy(&Word, Text, 8);
        return Word;
    }
    for (int I = 0; I < Count; ++I) {
        Word &= ~(std::uint64_t{0xFF} << (8 * I));
        Word |= std::uint64_t{static_cast<unsigned char>(Text[I])} << (8 * I);
    }
    return Word;
}

// Stores the four bytes of Word at Out, lowest first.
void Store(std::uint32_t Word, std::uint8_t* Out) {
    if (std::endian::native == std::endian::little) {
        std::memcpy(Out, &Word, 4);
        return;
    }
    for (int I = 0; I < 4; ++I)
        Out[I] = static_cast<std::uint8_t>(Word >> (8 * I));
}

// Eight hex digits, loaded as by Load, to four bytes (first digit pair lowest) in Bytes, all
// characters at once; false if any is not a hex digit. Adds the four bytes to Sum, in two
// 16-bit lanes.
bool DecodeEight(std::uint64_t C, std::uint32_t& Bytes, std::uint64_t& Sum) {
    // Range checks per byte on bit 7; they hold only for characters below 0x80.
    if ((C & Ones * 0x80) != 0)
        return false;
    const std::uint64_t Lower = C | Ones * 0x20;
    const std::uint64_t Digit = (C + Ones * (0x80 - '0')) & ~(C + Ones * (0x7F - '9'));
    const std::uint64_t Letter = (Lower + Ones * (0x80 - 'a')) & ~(Lower + Ones * (0x7F - 'f'));
    if (((Digit | Letter) & Ones * 0x80) != Ones * 0x80)
        return false;
    // '0'-'9' and 'a'-'f' / 'A'-'F' carry their value in the low four bits, letters less 9.
    const std::uint64_t Nibbles = (C & Ones * 0x0F) + 9 * ((Letter >> 7) & Ones);
    std::uint64_t Packed =
        (Nibbles & 0x000F000F000F000Fu) << 4 | (Nibbles >> 8 & 0x000F000F000F000Fu);
    Packed = (Packed | Packed >> 8) & 0x0000FFFF0000FFFFu;
    Packed = (Packed | Packed >> 16) & 0xFFFFFFFFu;
    Sum += (Packed & 0x00FF00FFu) + (Packed >> 8 & 0x00FF00FFu);
    Bytes = static_cast<std::uint32_t>(Packed);
    return true;
}

bool Accepted(unsigned Type) {
    return Type == 0 || Type == 1 || Type == 2 || Type == 4;
}

std::string Format(const char* Format, unsigned A, unsigned B = 0, unsigned C = 0) {
    char Text[128];
    std::snprintf(Text, sizeof Text, Format, A, B, C);
    return Text;
}

} // namespace

bool DecodePlainRecord(const char* Line, int Length, HexRecord& Record) {
    // A record has an odd length (2n + 11), so the characters after the colon pair up.
    if (Length < 11 || Line[0] != ':' || Length % 2 == 0)
        return false;
    const int Digits = Length - 1;
    std::uint64_t Sum = 0;
    std::uint32_t Head = 0; // count, address high and low byte, type
    for (int I = 0; I < Digits; I += 8) {
        std::uint32_t Bytes = 0;
        if (!DecodeEight(Load(Line + 1 + I, std::min(8, Digits - I)), Bytes, Sum))
            return false;
        Store(Bytes, Record.Bytes + I / 2);
        if (I == 0)
            Head = Bytes;
    }
    // The last pair is the checksum: all pairs together sum to 0 modulo 256.
    const std::uint64_t Total = (Sum & 0xFFFF) + (Sum >> 16 & 0xFFFF);
    const int Count = static_cast<int>(Head & 0xFF);
    const int Type = static_cast<int>(Head >> 24);
    if (2 * Count + 11 != Length || !Accepted(static_cast<unsigned>(Type)) || Total % 256 != 0)
        return false;
    Record.Count = Count;
    Record.Address = (Head & 0xFF00) | (Head >> 16 & 0xFF);
    Record.Type = Type;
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
    unsigned Count = 0;
    if (!ScanHexField(Line + 1, 2, Count))
        return "byte count is not hexadecimal";
    const int N = static_cast<int>(Count);
    if (Length != 2 * N + 11)
        return Format("line has %u characters, expected %u for %u data bytes",
                      static_cast<unsigned>(Length), static_cast<unsigned>(2 * N + 11), Count);
    unsigned Address = 0;
    if (!ScanHexField(Line + 3, 4, Address))
        return "address is not hexadecimal";
    unsigned Type = 0;
    if (!ScanHexField(Line + 7, 2, Type))
        return "record type is not hexadecimal";
    if (!Accepted(Type))
        return Format("record type %02X is not accepted", Type);
    unsigned Checksum = 0;
    if (!ScanHexField(Line + Length - 2, 2, Checksum))
        return "checksum is not hexadecimal";
    unsigned Sum = 0;
    for (int I = 0; I < N + 4; ++I) {
        unsigned Value = 0;
        if (!ScanHexField(Line + 1 + 2 * I, 2, Value))
            return Format("characters %u to %u are not a hexadecimal byte",
                          static_cast<unsigned>(2 + 2 * I), static_cast<unsigned>(3 + 2 * I));
        Record.Bytes[I] = static_cast<std::uint8_t>(Value);
        Sum += Record.Bytes[I];
    }
    const unsigned Expected = (256 - Sum % 256) % 256;
    if (Checksum != Expected)
        return Format("checksum is 0x%02X, expected 0x%02X", Checksum, Expected);
    Record.Count = N;
    // A signed field ("-FFF") converts to more than 16 bits; the record address is 16 bits, so
    // the upper address alone decides the 64 KiB window the record lands in.
    Record.Address = Address & 0xFFFF;
    Record.Type = static_cast<int>(Type);
    return {};
}

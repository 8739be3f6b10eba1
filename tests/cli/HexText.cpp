/*
 * Builds expected file text and values for the tests. Hex writes fixed-width uppercase digits,
 * HexRecord lays out count, address, type and data bytes and appends the checksum, and BlockLine
 * and CrcX25 give a block's printed line and its CRC.
 */
#include "tests/cli/HexText.h"

std::string Hex(std::uint32_t Value, int Digits) {
    static const char digits[] = "0123456789ABCDEF";
    // Filled from the right; digits beyond Digits are dropped, so Hex(0x1AB, 2) gives "AB".
    std::string text(static_cast<std::size_t>(Digits), '0');
    for (int i = Digits - 1; i >= 0; --i, Value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[Value & 0xF];
    return text;
}

std::string HexRecord(int Type, unsigned Address, const std::vector<std::uint8_t>& Data) {
    // Only the low 16 bits of Address are written.
    std::vector<std::uint8_t> bytes{
        static_cast<std::uint8_t>(Data.size()), static_cast<std::uint8_t>(Address >> 8),
        static_cast<std::uint8_t>(Address), static_cast<std::uint8_t>(Type)};
    bytes.insert(bytes.end(), Data.begin(), Data.end());
    unsigned sum = 0;
    std::string line = ":";
    for (const std::uint8_t byte : bytes) {
        line += Hex(byte, 2);
        sum += byte;
    }
    // The checksum makes all bytes sum to 0 mod 256: DataRecord(0, {1}) sums 2, giving FE; the
    // last % 256 turns a sum of 0 into 00, not 100.
    return line + Hex((256 - sum % 256) % 256, 2);
}

std::string DataRecord(unsigned Address, const std::vector<std::uint8_t>& Data) {
    return HexRecord(0, Address, Data);
}

std::string UpperAddressRecord(unsigned Upper) {
    // Upper is written high byte first, at address 0.
    return HexRecord(4, 0,
                     {static_cast<std::uint8_t>(Upper >> 8), static_cast<std::uint8_t>(Upper)});
}

std::string HexFile(const std::vector<std::string>& Lines) {
    std::string text;
    for (const std::string& line : Lines)
        text += line + "\n";
    return text;
}

Block ErasedBlock() {
    Block block;
    block.fill(0xFF);
    return block;
}

std::string BlockLine(std::uint32_t Address, const Block& Data) {
    // An 8-digit address, a space, then 512 hex digits for the 256 bytes.
    std::string line = Hex(Address, 8) + " ";
    for (const std::uint8_t byte : Data)
        line += Hex(byte, 2);
    return line;
}

std::uint16_t CrcX25(const std::uint8_t* Bytes, std::size_t Count) {
    unsigned crc = 0xFFFF;
    for (std::size_t i = 0; i < Count; ++i) {
        crc ^= Bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
    }
    // The register is complemented and kept to 16 bits.
    return static_cast<std::uint16_t>(~crc & 0xFFFF);
}

/*
 * Builds the text and checksums the tests expect: a 256-byte block filled with FF, the line blocks
 * prints as an 8-digit address, a space and 2 hex digits per byte, and a bitwise CRC-16/X-25.
 */
#include "tests/cli/BlockText.h"

#include "tests/support/HexText.h"

Block ErasedBlock() {
    Block Block;
    Block.fill(0xFF);
    return Block;
}

std::string BlockLine(std::uint32_t Address, const Block& Data) {
    std::string Line = Hex(Address, 8) + " ";
    for (const std::uint8_t Byte : Data)
        Line += Hex(Byte, 2);
    return Line;
}

std::uint16_t CrcX25(const std::uint8_t* Bytes, std::size_t Count) {
    unsigned Crc = 0xFFFF;
    for (std::size_t I = 0; I < Count; ++I) {
        Crc ^= Bytes[I];
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc & 1) ? (Crc >> 1) ^ 0x8408 : Crc >> 1;
    }
    return static_cast<std::uint16_t>(~Crc & 0xFFFF);
}

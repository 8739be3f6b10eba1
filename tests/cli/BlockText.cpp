#include "tests/cli/BlockText.h"

#include "tests/support/HexText.h"

Block ErasedBlock() {
    Block block;
    block.fill(0xFF);
    return block;
}

std::string BlockLine(std::uint32_t Address, const Block& Data) {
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
    return static_cast<std::uint16_t>(~crc & 0xFFFF);
}

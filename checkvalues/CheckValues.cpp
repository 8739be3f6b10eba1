/*
 * Computes the panel protocol's check values: an additive checksum seeded with 0xFFFF, and a
 * reflected CRC-16 driven by a 256-entry table that is built at compile time.
 */
#include "checkvalues/CheckValues.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
    std::array<std::uint16_t, 256> Table{};
    for (unsigned I = 0; I < 256; ++I) {
        unsigned Crc = I;
        // Shifting the byte through all eight bits here lets Crc16X25 fold in a whole byte with
        // one table lookup.
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc & 1) ? (Crc >> 1) ^ 0x8408 : Crc >> 1;
        Table[I] = static_cast<std::uint16_t>(Crc);
    }
    return Table;
}

constexpr auto CrcTable = MakeCrcTable();
// Pins two table entries so that a wrong table fails the build rather than every frame.
static_assert(CrcTable[1] == 0x1189 && CrcTable[128] == 0x8408);

} // namespace

int BlockChecksum(const std::uint8_t* Bytes, int Count) {
    // The sum starts at 0xFFFF; for example, bytes 01 02 give 0x10002, of which a frame keeps
    // 0x02.
    int Sum = 0xFFFF;
    for (int I = 0; I < Count; ++I)
        Sum += Bytes[I];
    return Sum;
}

std::uint16_t Crc16X25(const std::uint8_t* Bytes, std::size_t Count) {
    unsigned Crc = 0xFFFF;
    for (std::size_t I = 0; I < Count; ++I)
        Crc = (Crc >> 8) ^ CrcTable[(Crc ^ Bytes[I]) & 0xFF];
    return static_cast<std::uint16_t>(~Crc);
}

std::uint32_t BlockCrc(const std::uint8_t* Data) {
    return Crc16X25(Data, 256);
}

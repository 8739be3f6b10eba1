#include "checkvalues/CheckValues.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr auto CrcTable = MakeCrcTable();
static_assert(CrcTable[1] == 0x1189 && CrcTable[128] == 0x8408);

} // namespace

int BlockChecksum(const std::uint8_t* Bytes, int Count) {
    int sum = 0xFFFF;
    for (int i = 0; i < Count; ++i)
        sum += Bytes[i];
    return sum;
}

std::uint16_t Crc16X25(const std::uint8_t* Bytes, std::size_t Count) {
    unsigned crc = 0xFFFF;
    for (std::size_t i = 0; i < Count; ++i)
        crc = (crc >> 8) ^ CrcTable[(crc ^ Bytes[i]) & 0xFF];
    return static_cast<std::uint16_t>(~crc);
}

std::uint32_t BlockCrc(const std::uint8_t* Data) {
    return Crc16X25(Data, 256);
}

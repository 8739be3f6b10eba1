#pragma once

#include <cstdint>

// Check values of the panel's block protocol. Both ends of the link compute them: the download
// when it builds frames, the panel simulator when it checks them.

// 0xFFFF plus the unsigned sum of Count bytes; a frame carries the low 8 bits.
int BlockChecksum(const std::uint8_t* Bytes, int Count);

// CRC-16/X-25 (reflected 0x8408, initial 0xFFFF, complemented) of exactly 256 bytes.
std::uint32_t BlockCrc(const std::uint8_t* Data);

// The same CRC over any number of bytes; BlockCrc is this over 256.
std::uint16_t Crc16X25(const std::uint8_t* Bytes, std::size_t Count);

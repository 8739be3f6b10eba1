#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using Block = std::array<std::uint8_t, 256>;

// A block of a firmware image: the bytes a file does not supply are FF.
Block ErasedBlock();

// The line `pyxalis-flash blocks` prints for a block.
std::string BlockLine(std::uint32_t Address, const Block& Data);

// CRC-16/X-25: reflected 0x8408, initial 0xFFFF, complemented.
std::uint16_t CrcX25(const std::uint8_t* Bytes, std::size_t Count);

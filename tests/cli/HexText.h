#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Intel HEX records written out for test files, each with its checksum and without a line end.
std::string HexRecord(int Type, unsigned Address, const std::vector<std::uint8_t>& Data);
std::string DataRecord(unsigned Address, const std::vector<std::uint8_t>& Data);
// Type 04: the upper 16 bits of the following data records' addresses.
std::string UpperAddressRecord(unsigned Upper);
inline const std::string EndRecord = ":00000001FF";

// Lines joined, each ended by a line feed.
std::string HexFile(const std::vector<std::string>& Lines);

using Block = std::array<std::uint8_t, 256>;

// A block of a firmware image: the bytes a file does not supply are FF.
Block ErasedBlock();

// The line `pyxalis-flash blocks` prints for a block.
std::string BlockLine(std::uint32_t Address, const Block& Data);

// CRC-16/X-25: reflected 0x8408, initial 0xFFFF, complemented.
std::uint16_t CrcX25(const std::uint8_t* Bytes, std::size_t Count);

// Uppercase hexadecimal of Value with Digits digits.
std::string Hex(std::uint32_t Value, int Digits);

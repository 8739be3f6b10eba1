#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Intel HEX text for test files.

// Uppercase hexadecimal of Value with Digits digits.
std::string Hex(std::uint32_t Value, int Digits);

// One record with its checksum, upper-case, without a line end.
std::string Record(int Type, unsigned Address, const std::vector<std::uint8_t>& Data = {});
std::string DataRecord(unsigned Address, const std::vector<std::uint8_t>& Data);
// Type 04: the upper 16 bits of the following data records' addresses.
std::string UpperAddressRecord(unsigned Upper);
inline const std::string EndRecord = ":00000001FF";

// Lines joined, each ended by End.
std::string HexFile(const std::vector<std::string>& Lines, const std::string& End = "\n");

// Count bytes First, First + 1, ... (mod 256): record data that shows where each byte landed.
std::vector<std::uint8_t> Counting(int Count, std::uint8_t First = 0);

#pragma once

#include <cstdint>
#include <string>

// One record line of an Intel HEX file after its checks.
struct HexRecord {
    int Count = 0;             // data bytes
    std::uint32_t Address = 0; // 16-bit record address
    int Type = 0;              // 0, 1, 2 or 4
    std::uint8_t Bytes[256]{}; // count, address high, address low, type, then the data bytes

    const std::uint8_t* Data() const { return Bytes + 4; }
};

// The quick way for the usual line, a colon and nothing but hex digits: true when the line is a
// record that passes every check, with Record filled in. False says nothing about the line; it
// must then go through CheckRecordFields.
bool DecodePlainRecord(const char* Line, int Length, HexRecord& Record);

// Every check of a line in order, each field converted as sscanf would. Returns the reason the
// line is refused, or an empty string with Record filled in. Line must be zero-terminated at
// Length.
std::string CheckRecordFields(const char* Line, int Length, HexRecord& Record);

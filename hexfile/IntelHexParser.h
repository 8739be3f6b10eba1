#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Why a file was refused: the 1-based line (0 when no line applies) and the reason in plain
// words.
struct HexRejection {
    int Line = 0;
    std::string Reason;
};

// Receives the data records of a file, the upper address already applied.
using HexDataSink =
    std::function<void(std::uint32_t Address, int Count, const std::uint8_t* Bytes)>;

// Told the address of each data record one record before Sink receives it, so that the receiver
// can start to fetch the memory it will write. May be empty.
using HexDataHint = std::function<void(std::uint32_t Address)>;

// Reads the Intel HEX file FileName, checking every line up to the end-of-file record, and hands
// each data record to Sink in file order. Only a regular file is read: a directory, FIFO or
// device is refused at once, before it is opened. Record types 00, 01, 02 and 04 are accepted.
// Throws HexRejection; every record before the refused line has been handed to Sink by then.
void ParseIntelHexFile(const std::string& FileName, const HexDataSink& Sink,
                       const HexDataHint& Hint = {});

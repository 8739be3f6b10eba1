#pragma once

#include "panelsim/FlashMemory.h"

#include <cstdint>
#include <map>
#include <string>

// Intel HEX text of the given blocks: 32-byte data records in address order, an extended linear
// address record (type 04) wherever the upper 16 address bits change, and the end-of-file
// record.
std::string FormatIntelHex(const std::map<std::uint32_t, FlashMemory::Block>& Blocks);

// Writes that text to FileName through a temporary file and a rename, so that a reader never
// sees half a file. Returns false with the reason in Error.
bool WriteIntelHexFile(const std::string& FileName,
                       const std::map<std::uint32_t, FlashMemory::Block>& Blocks,
                       std::string& Error);

#pragma once

#include "hexfile/TIntelHexFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A real file holding Text for the duration of a test; removed again by the destructor.
class TempHexFile {
public:
    explicit TempHexFile(const std::string& Text);
    ~TempHexFile();
    TempHexFile(const TempHexFile&) = delete;
    TempHexFile& operator=(const TempHexFile&) = delete;

    const std::string& Path() const { return FilePath; }

private:
    std::string FilePath;
};

// The error LoadFromFile throws for Path, or nothing when it accepts the file.
std::optional<TIntelHexFileError> LoadError(const std::string& Path);

// One Intel HEX record with a correct checksum, upper-case, without line end.
std::string Record(int Type, unsigned Address, const std::vector<std::uint8_t>& Data = {});

// Count bytes 0, 1, 2, ... starting at First (mod 256).
std::vector<std::uint8_t> Counting(int Count, std::uint8_t First = 0);

// Block addresses in walk order (GetFirst, GetNext).
std::vector<std::int32_t> WalkAddresses(const TIntelHexFile& Image);

// Every byte of every block, by address, in walk order.
std::map<std::uint32_t, std::uint8_t> ImageBytes(const TIntelHexFile& Image);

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

// Block addresses in walk order (GetFirst, GetNext).
std::vector<std::int32_t> WalkAddresses(const TIntelHexFile& Image);

// Every byte of every block, by address, in walk order.
std::map<std::uint32_t, std::uint8_t> ImageBytes(const TIntelHexFile& Image);

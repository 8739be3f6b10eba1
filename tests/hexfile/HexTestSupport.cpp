#include "tests/hexfile/HexTestSupport.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

TempHexFile::TempHexFile(const std::string& Text) {
    std::string pattern = ::testing::TempDir() + "hexfile-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a temporary file in " + ::testing::TempDir());
    close(fd);
    FilePath = pattern;
    std::ofstream file(FilePath, std::ios::binary);
    file << Text;
    if (!file.flush())
        throw std::runtime_error("cannot write " + FilePath);
}

TempHexFile::~TempHexFile() {
    std::remove(FilePath.c_str());
}

std::vector<std::int32_t> WalkAddresses(const TIntelHexFile& Image) {
    std::vector<std::int32_t> addresses;
    for (const IntelRecord* block = Image.Records.GetFirst(); block != nullptr;
         block = block->GetNext())
        addresses.push_back(block->Address);
    return addresses;
}

std::map<std::uint32_t, std::uint8_t> ImageBytes(const TIntelHexFile& Image) {
    std::map<std::uint32_t, std::uint8_t> bytes;
    for (const IntelRecord* block = Image.Records.GetFirst(); block != nullptr;
         block = block->GetNext())
        for (int i = 0; i < IntelRecord::Size; ++i)
            bytes[static_cast<std::uint32_t>(block->Address) + static_cast<std::uint32_t>(i)] =
                block->Data[static_cast<std::size_t>(i)];
    return bytes;
}

std::optional<TIntelHexFileError> LoadError(const std::string& Path) {
    TIntelHexFile image;
    try {
        image.LoadFromFile(Path);
    } catch (const TIntelHexFileError& error) {
        return error;
    }
    return std::nullopt;
}

/*
 * Helpers shared by the hex-file tests. TempHexFile creates a unique file with mkstemp, writes the
 * given text to it and deletes it on destruction. WalkAddresses and ImageBytes follow a loaded
 * image's block list from GetFirst through GetNext. LoadError turns the loader's exception into an
 * optional.
 */
#include "tests/hexfile/HexTestSupport.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

TempHexFile::TempHexFile(const std::string& Text) {
    std::string Pattern = ::testing::TempDir() + "hexfile-XXXXXX";
    const int Fd = mkstemp(Pattern.data());
    if (Fd < 0)
        throw std::runtime_error("cannot create a temporary file in " + ::testing::TempDir());
    // The descriptor is closed at once, and the file is reopened by name in binary mode so the
    // text is written byte for byte, line ends included.
    close(Fd);
    FilePath = Pattern;
    std::ofstream File(FilePath, std::ios::binary);
    File << Text;
    // A failed write throws rather than leaving a test to run on a partial file.
    if (!File.flush())
        throw std::runtime_error("cannot write " + FilePath);
}

TempHexFile::~TempHexFile() {
    std::remove(FilePath.c_str());
}

std::vector<std::int32_t> WalkAddresses(const TIntelHexFile& Image) {
    std::vector<std::int32_t> Addresses;
    for (const IntelRecord* Block = Image.Records.GetFirst(); Block != nullptr;
         Block = Block->GetNext())
        Addresses.push_back(Block->Address);
    return Addresses;
}

std::map<std::uint32_t, std::uint8_t> ImageBytes(const TIntelHexFile& Image) {
    std::map<std::uint32_t, std::uint8_t> Bytes;
    for (const IntelRecord* Block = Image.Records.GetFirst(); Block != nullptr;
         Block = Block->GetNext())
        for (int I = 0; I < IntelRecord::Size; ++I)
            Bytes[static_cast<std::uint32_t>(Block->Address) + static_cast<std::uint32_t>(I)] =
                Block->Data[static_cast<std::size_t>(I)];
    return Bytes;
}

std::optional<TIntelHexFileError> LoadError(const std::string& Path) {
    TIntelHexFile Image;
    try {
        Image.LoadFromFile(Path);
    } catch (const TIntelHexFileError& Error) {
        // Only TIntelHexFileError is caught; any other exception reaches the test.
        return Error;
    }
    return std::nullopt;
}

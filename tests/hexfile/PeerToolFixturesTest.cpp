// Files written by other tools (srec_cat, objcopy) from one binary: the image must hold exactly
// the binary's bytes at the load address and erased flash around them.
#include "hexfile/TIntelHexFile.h"
#include "tests/hexfile/HexTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

const std::string Fixtures = PYXALIS_HEX_FIXTURES;

std::vector<std::uint8_t> ReadBinary(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct PeerFile {
    std::string Name;
    std::uint32_t LoadAddress;
};

void PrintTo(const PeerFile& File, std::ostream* Out) {
    *Out << File.Name;
}

class PeerToolFile : public testing::TestWithParam<PeerFile> {};

TEST_P(PeerToolFile, ImageEqualsBinary) {
    const std::vector<std::uint8_t> binary = ReadBinary(Fixtures + "/firmware-700.bin");
    ASSERT_EQ(binary.size(), 700u);
    const std::uint32_t first = GetParam().LoadAddress;
    const std::uint32_t last = first + static_cast<std::uint32_t>(binary.size()) - 1;

    TIntelHexFile image;
    try {
        image.LoadFromFile(Fixtures + "/" + GetParam().Name);
    } catch (const TIntelHexFileError& error) {
        FAIL() << "refused at line " << error.Line << ": " << error.Reason;
    }

    std::vector<std::int32_t> blocks;
    for (std::uint32_t base = first & ~0xFFu; base <= last; base += 0x100)
        blocks.push_back(static_cast<std::int32_t>(base));
    EXPECT_EQ(WalkAddresses(image), blocks);
    for (const auto& [address, value] : ImageBytes(image)) {
        const int want = address >= first && address <= last ? binary[address - first] : 0xFF;
        ASSERT_EQ(value, want) << "at 0x" << std::hex << address;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, PeerToolFile,
                         testing::Values(PeerFile{"objcopy-at-0.hex", 0},
                                         PeerFile{"objcopy-segment-3ffc0.hex", 0x3FFC0},
                                         PeerFile{"srec-linear-1ff00.hex", 0x1FF00},
                                         PeerFile{"srec-segment-2ff80-crlf.hex", 0x2FF80}),
                         [](const auto& Case) {
                             std::string name =
                                 Case.param.Name.substr(0, Case.param.Name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// objcopy adds a start segment address record when the load address moves the entry point.
TEST(LoadFromFile, PeerToolStartAddressRecordIsRefused) {
    const std::string path = Fixtures + "/objcopy-start-address-3ffc0.hex";
    const auto error = LoadError(path);
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->Code, 11);
    EXPECT_EQ(error->Message, "Can't open file " + path);
    EXPECT_EQ(error->Line, 47);
    EXPECT_EQ(error->Reason, "record type 03 is not accepted");
}

} // namespace

// Files written by other tools (srec_cat, objcopy) from one binary: the image must hold exactly
// the binary's bytes at the load address and erased flash around them.
#include "hexfile/TIntelHexFile.h"
#include "tests/hexfile/HexTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// The fixture directory comes from a macro defined outside this file, and every fixture is named
// relative to it.
const std::string Fixtures = PYXALIS_HEX_FIXTURES;

// Returns the whole file as bytes; a file that can't be opened gives an empty vector, which the
// size check in the test then catches.
std::vector<std::uint8_t> ReadBinary(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// One fixture: its file name under Fixtures and the address at which the tool placed the binary's
// first byte.
struct PeerFile {
    std::string Name;
    std::uint32_t LoadAddress;
};

// Makes test output name the fixture instead of printing the struct's raw bytes.
void PrintTo(const PeerFile& File, std::ostream* Out) {
    *Out << File.Name;
}

class PeerToolFile : public testing::TestWithParam<PeerFile> {};

TEST_P(PeerToolFile, ImageEqualsBinary) {
    const std::vector<std::uint8_t> Binary = ReadBinary(Fixtures + "/firmware-700.bin");
    ASSERT_EQ(Binary.size(), 700u);
    const std::uint32_t First = GetParam().LoadAddress;
    // Last is inclusive: for a load at 0 it is 699, for 0x3FFC0 it is 0x4027B.
    const std::uint32_t Last = First + static_cast<std::uint32_t>(Binary.size()) - 1;

    TIntelHexFile Image;
    try {
        // A refusal fails the case and reports where the reader stopped, instead of letting the
        // exception end the test.
        Image.LoadFromFile(Fixtures + "/" + GetParam().Name);
    } catch (const TIntelHexFileError& Error) {
        FAIL() << "refused at line " << Error.Line << ": " << Error.Reason;
    }

    std::vector<std::int32_t> Blocks;
    // The expected blocks are every 256-byte block the binary touches, from the one holding First
    // to the one holding Last; for 0x3FFC0 to 0x4027B that is 0x3FF00, 0x40000, 0x40100 and
    // 0x40200.
    for (std::uint32_t Base = First & ~0xFFu; Base <= Last; Base += 0x100)
        Blocks.push_back(static_cast<std::int32_t>(Base));
    EXPECT_EQ(WalkAddresses(Image), Blocks);
    // Each byte the image holds must be the binary's byte inside First to Last and 0xFF, erased
    // flash, anywhere else in those blocks; ASSERT stops at the first mismatch.
    for (const auto& [address, value] : ImageBytes(Image)) {
        // At address First + 10, for example, the expected value is Binary[10].
        const int Want = address >= First && address <= Last ? Binary[address - First] : 0xFF;
        ASSERT_EQ(value, Want) << "at 0x" << std::hex << address;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, PeerToolFile,
                         testing::Values(PeerFile{"objcopy-at-0.hex", 0},
                                         PeerFile{"objcopy-segment-3ffc0.hex", 0x3FFC0},
                                         PeerFile{"srec-linear-1ff00.hex", 0x1FF00},
                                         PeerFile{"srec-segment-2ff80-crlf.hex", 0x2FF80}),
                         [](const auto& Case) {
                             // Test names may hold only letters, digits and underscores, so the
                             // part before the first dot is kept and dashes become underscores:
                             // srec-linear-1ff00.hex gives srec_linear_1ff00.
                             std::string name =
                                 Case.param.Name.substr(0, Case.param.Name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// objcopy adds a start segment address record when the load address moves the entry point.
TEST(LoadFromFile, PeerToolStartAddressRecordIsRefused) {
    const std::string Path = Fixtures + "/objcopy-start-address-3ffc0.hex";
    const auto Error = LoadError(Path);
    ASSERT_TRUE(Error) << "accepted";
    EXPECT_EQ(Error->Code, 11);
    EXPECT_EQ(Error->Message, "Can't open file " + Path);
    // The type-03 record is refused where it sits in the fixture, yet the error is still the
    // general open failure, code 11, with line and reason attached.
    EXPECT_EQ(Error->Line, 47);
    EXPECT_EQ(Error->Reason, "record type 03 is not accepted");
}

} // namespace

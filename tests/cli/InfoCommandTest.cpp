/*
 * Runs the flash tool's info command as a child process on Intel HEX files written to a temporary
 * folder, and compares its whole stdout, stderr and exit status with text built in the test. The
 * fixture's file mixes overlapping, touching, separate and all-FF records. First and Second mirror
 * the 256-byte blocks the tool should build, so CrcLine derives the expected CRC rows instead of
 * hard-coding them. Other tests cover a record that wraps past 0xFFFFFFFF, the sample application
 * cross-checked against the blocks command, and a file without an end record.
 */
#include "tests/cli/BlockText.h"
#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

namespace {

// Builds one row of the --crc table: the block address as eight hex digits, two spaces, then the
// CRC-16/X-25 of the whole block as four hex digits, so CrcLine(0x2000, Second) begins "00002000
// ".
std::string CrcLine(std::uint32_t Address, const Block& Data) {
    return Hex(Address, 8) + "  " + Hex(CrcX25(Data.data(), Data.size()), 4) + "\n";
}

// Records that overlap (0x1008), touch (0x1010) and stand apart (0x2000), and a block that holds
// nothing but FF (0x3000).
class InfoCommand : public testing::Test {
protected:
    // Records are written out of address order, with 0x1008 after 0x1010. The expected blocks only
    // hold if the tool places each record by its address and lets a later record overwrite an
    // earlier one where they overlap.
    InfoCommand()
        : Path(Folder.Write("app.hex", HexFile({
                                           DataRecord(0x1000, Counting(16, 0x00)),
                                           DataRecord(0x2000, {0xDE, 0xAD, 0xBE, 0xEF}),
                                           DataRecord(0x1010, Counting(16, 0x10)),
                                           DataRecord(0x1008, Counting(8, 0xA0)),
                                           DataRecord(0x3000, {0xFF}),
                                           EndRecord,
                                       }))) {
        for (int I = 0; I < 32; ++I)
            First[static_cast<std::size_t>(I)] = static_cast<std::uint8_t>(I);
        // Offsets 0 to 31 first take the two counting records at 0x1000 and 0x1010. Offsets 8 to
        // 15 then take A0 to A7 from the 0x1008 record, so offset 10 holds 0xA2.
        for (int I = 8; I < 16; ++I)
            First[static_cast<std::size_t>(I)] = static_cast<std::uint8_t>(0xA0 + I - 8);
        Second[0] = 0xDE;
        Second[1] = 0xAD;
        Second[2] = 0xBE;
        Second[3] = 0xEF;
    }

    // There are three blocks because 0x1000-0x101F, 0x2000 and 0x3000 fall in three different
    // 256-byte blocks (3 x 256 = 768). The 37 supplied bytes are 32 + 4 + 1, with the eight
    // overlapping bytes counted once, and the touching records merge into one range.
    std::string Summary() const {
        return "File:      " + Path +
               "\n"
               "Blocks:    3 (768 bytes sent to the panel)\n"
               "Supplied:  37 bytes in 3 ranges\n"
               "  00001000-0000101F  32 bytes\n"
               "  00002000-00002003  4 bytes\n"
               "  00003000-00003000  1 bytes\n";
    }

    // Folder is declared before Path so it is constructed first; Path's initialiser writes the
    // file into it.
    TempFolder Folder;
    std::string Path;
    Block First = ErasedBlock(), Second = ErasedBlock();
};

TEST_F(InfoCommand, SummarisesBlocksAndMergedRanges) {
    const ChildResult Run = FlashTool().Run({"info", Path});

    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    EXPECT_EQ(Run.Out, Summary());
}

// The all-FF block's row is written out as 0B25 rather than built with CrcLine, so that
// expectation does not rest on the helper.
TEST_F(InfoCommand, CrcListsEveryBlockAndAnErasedBlockShows0B25) {
    const ChildResult Run = FlashTool().Run({"info", "--crc", Path});

    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, Summary() + "Block     CRC-16/X-25\n" + CrcLine(0x1000, First) +
                           CrcLine(0x2000, Second) + "00003000  0B25\n");
}

TEST(InfoCommandRanges, RecordThatRunsPastTheTopContinuesAtZero) {
    const TempFolder Folder;
    // An upper address of 0xFFFF puts the record at 0xFFFFFFFF; its second byte lands at 0.
    const std::string Path = Folder.Write(
        "app.hex",
        HexFile({UpperAddressRecord(0xFFFF), DataRecord(0xFFFF, {0x11, 0x22}), EndRecord}));
    Block Top = ErasedBlock(), Bottom = ErasedBlock();
    Top[0xFF] = 0x11;
    Bottom[0] = 0x22;

    const ChildResult Run = FlashTool().Run({"info", "--crc", Path});

    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, "File:      " + Path +
                           "\n"
                           "Blocks:    2 (512 bytes sent to the panel)\n"
                           "Supplied:  2 bytes in 2 ranges\n"
                           "  00000000-00000000  1 bytes\n"
                           "  FFFFFFFF-FFFFFFFF  1 bytes\n"
                           "Block     CRC-16/X-25\n" +
                           CrcLine(0xFFFFFF00, Top) + CrcLine(0x00000000, Bottom));
}

TEST(InfoCommandSample, CrcOfEveryBlockMatchesTheBlocksItSends) {
    const FlashTool Flash;
    const ChildResult Blocks = Flash.Run({"blocks", SampleApp});
    const ChildResult Info = Flash.Run({"info", "--crc", SampleApp});
    ASSERT_EQ(Blocks.Status, 0) << Blocks.Err;
    ASSERT_EQ(Info.Status, 0) << Info.Err;

    // The 16000 bytes from 0x10000 end at 0x13E7F and fill 62.5 blocks, so 63 blocks of 256 bytes
    // (16128 bytes) are sent.
    std::string Expected = "File:      " + SampleApp +
                           "\n"
                           "Blocks:    63 (16128 bytes sent to the panel)\n"
                           "Supplied:  16000 bytes in 1 range\n"
                           "  00010000-00013E7F  16000 bytes\n"
                           "Block     CRC-16/X-25\n";
    // Each line of the blocks output is an eight-digit address, one separator character, then 512
    // hex digits for the block's 256 bytes.
    for (const std::string& Line : SplitLines(Blocks.Out)) {
        ASSERT_EQ(Line.size(), 9u + 512u);
        Block Data;
        for (std::size_t I = 0; I < Data.size(); ++I)
            Data[I] = static_cast<std::uint8_t>(std::stoul(Line.substr(9 + 2 * I, 2), nullptr, 16));
        Expected +=
            CrcLine(static_cast<std::uint32_t>(std::stoul(Line.substr(0, 8), nullptr, 16)), Data);
    }
    EXPECT_EQ(Info.Out, Expected);
}

TEST(InfoCommandRefusal, NamesTheFileAndTheReasonOnStderr) {
    const TempFolder Folder;
    const std::string Path = Folder.Write("app.hex", HexFile({DataRecord(0, {1})}));

    const ChildResult Run = FlashTool().Run({"info", "--crc", Path});

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "Can't open file " + Path + "\n" + Path + ":2: no end-of-file record\n");
}

} // namespace

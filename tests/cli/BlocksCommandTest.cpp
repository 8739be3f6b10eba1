#include "tests/cli/BlockText.h"
#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

TEST(BlocksCommand, PrintsEveryBlockInWalkOrderWithUnsuppliedBytesFF) {
    const TempFolder Folder;
    // Out of order on purpose: a block whose address has bit 31 set (an upper address of 0x0080
    // counts as 0xFF80) comes first, and a record that crosses a block edge fills two blocks.
    const std::string Path = Folder.Write("app.hex", HexFile({
                                                         DataRecord(0x01FF, {0xA1, 0xB2}),
                                                         DataRecord(0x0010, {0x12, 0x34}),
                                                         UpperAddressRecord(0x0080),
                                                         DataRecord(0x0005, {0xCD}),
                                                         EndRecord,
                                                     }));
    Block High = ErasedBlock(), Low = ErasedBlock(), Edge1 = ErasedBlock(), Edge2 = ErasedBlock();
    High[5] = 0xCD;
    Low[0x10] = 0x12;
    Low[0x11] = 0x34;
    Edge1[0xFF] = 0xA1;
    Edge2[0x00] = 0xB2;

    const ChildResult Run = FlashTool().Run({"blocks", Path});

    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    EXPECT_EQ(Run.Out, BlockLine(0xFF800000, High) + "\n" + BlockLine(0x00000000, Low) + "\n" +
                           BlockLine(0x00000100, Edge1) + "\n" + BlockLine(0x00000200, Edge2) +
                           "\n");
}

TEST(BlocksCommand, SampleApplicationIs63ConsecutiveBlocks) {
    const ChildResult Run = FlashTool().Run({"blocks", SampleApp});

    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::vector<std::string> Lines = SplitLines(Run.Out);
    ASSERT_EQ(Lines.size(), 63u);
    const std::regex Format("[0-9A-F]{8} [0-9A-F]{512}");
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        EXPECT_TRUE(std::regex_match(Lines[I], Format)) << Lines[I];
        EXPECT_EQ(Lines[I].substr(0, 8), Hex(static_cast<std::uint32_t>(0x10000 + 0x100 * I), 8));
    }
    // 16000 bytes from 0x10000: the last block holds 0x80 of them, the rest is FF.
    EXPECT_NE(Lines.back().substr(9, 256), std::string(256, 'F'));
    EXPECT_EQ(Lines.back().substr(9 + 256), std::string(256, 'F'));
}

struct Refused {
    const char* Name;
    std::string Text; // empty: the file does not exist
    int Line;         // the refused line, 0 when none applies
    const char* Reason;
};

class BlocksOfRefusedFile : public testing::TestWithParam<Refused> {};

TEST_P(BlocksOfRefusedFile, PrintNothingAndExitOne) {
    const TempFolder Folder;
    const std::string Path = GetParam().Text.empty() ? Folder.Path("missing.hex")
                                                     : Folder.Write("app.hex", GetParam().Text);

    const ChildResult Run = FlashTool().Run({"blocks", Path});

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "Can't open file " + Path + "\n" + RefusalPrefix(Path, GetParam().Line) +
                           GetParam().Reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    BlocksCommand, BlocksOfRefusedFile,
    testing::Values(Refused{"Missing", "", 0, "cannot open: No such file or directory"},
                    // The refusal comes after a good record: nothing of it may be printed.
                    Refused{"NoEndRecord", HexFile({DataRecord(0, {1, 2, 3})}), 2,
                            "no end-of-file record"},
                    Refused{"BadChecksum", HexFile({DataRecord(0, {1}), ":0100000001FF"}), 2,
                            "checksum is 0xFF, expected 0xFE"}),
    [](const testing::TestParamInfo<Refused>& Case) { return Case.param.Name; });

} // namespace

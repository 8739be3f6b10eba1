#include "tests/cli/BlockText.h"
#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

TEST(BlocksCommand, PrintsEveryBlockInWalkOrderWithUnsuppliedBytesFF) {
    const TempFolder folder;
    // Out of order on purpose: a block whose address has bit 31 set (an upper address of 0x0080
    // counts as 0xFF80) comes first, and a record that crosses a block edge fills two blocks.
    const std::string path = folder.Write("app.hex", HexFile({
                                                         DataRecord(0x01FF, {0xA1, 0xB2}),
                                                         DataRecord(0x0010, {0x12, 0x34}),
                                                         UpperAddressRecord(0x0080),
                                                         DataRecord(0x0005, {0xCD}),
                                                         EndRecord,
                                                     }));
    Block high = ErasedBlock(), low = ErasedBlock(), edge1 = ErasedBlock(), edge2 = ErasedBlock();
    high[5] = 0xCD;
    low[0x10] = 0x12;
    low[0x11] = 0x34;
    edge1[0xFF] = 0xA1;
    edge2[0x00] = 0xB2;

    const ChildResult run = FlashTool().Run({"blocks", path});

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, BlockLine(0xFF800000, high) + "\n" + BlockLine(0x00000000, low) + "\n" +
                           BlockLine(0x00000100, edge1) + "\n" + BlockLine(0x00000200, edge2) +
                           "\n");
}

TEST(BlocksCommand, SampleApplicationIs63ConsecutiveBlocks) {
    const ChildResult run = FlashTool().Run({"blocks", SampleApp});

    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = SplitLines(run.Out);
    ASSERT_EQ(lines.size(), 63u);
    const std::regex format("[0-9A-F]{8} [0-9A-F]{512}");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], format)) << lines[i];
        EXPECT_EQ(lines[i].substr(0, 8), Hex(static_cast<std::uint32_t>(0x10000 + 0x100 * i), 8));
    }
    // 16000 bytes from 0x10000: the last block holds 0x80 of them, the rest is FF.
    EXPECT_NE(lines.back().substr(9, 256), std::string(256, 'F'));
    EXPECT_EQ(lines.back().substr(9 + 256), std::string(256, 'F'));
}

struct Refused {
    const char* Name;
    std::string Text; // empty: the file does not exist
};

class BlocksOfRefusedFile : public testing::TestWithParam<Refused> {};

TEST_P(BlocksOfRefusedFile, PrintNothingAndExitOne) {
    const TempFolder folder;
    const std::string path = GetParam().Text.empty() ? folder.Path("missing.hex")
                                                     : folder.Write("app.hex", GetParam().Text);

    const ChildResult run = FlashTool().Run({"blocks", path});

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "Can't open file " + path + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    BlocksCommand, BlocksOfRefusedFile,
    testing::Values(Refused{"Missing", ""},
                    // The refusal comes after a good record: nothing of it may be printed.
                    Refused{"NoEndRecord", HexFile({DataRecord(0, {1, 2, 3})})},
                    Refused{"BadChecksum", HexFile({DataRecord(0, {1}), ":0100000001FF"})}),
    [](const testing::TestParamInfo<Refused>& Case) { return Case.param.Name; });

} // namespace

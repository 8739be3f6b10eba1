#include "tests/cli/BlockText.h"
#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

namespace {

std::string CrcLine(std::uint32_t Address, const Block& Data) {
    return Hex(Address, 8) + "  " + Hex(CrcX25(Data.data(), Data.size()), 4) + "\n";
}

// Records that overlap (0x1008), touch (0x1010) and stand apart (0x2000), and a block that holds
// nothing but FF (0x3000).
class InfoCommand : public testing::Test {
protected:
    InfoCommand()
        : path(folder.Write("app.hex", HexFile({
                                           DataRecord(0x1000, Counting(16, 0x00)),
                                           DataRecord(0x2000, {0xDE, 0xAD, 0xBE, 0xEF}),
                                           DataRecord(0x1010, Counting(16, 0x10)),
                                           DataRecord(0x1008, Counting(8, 0xA0)),
                                           DataRecord(0x3000, {0xFF}),
                                           EndRecord,
                                       }))) {
        for (int i = 0; i < 32; ++i)
            first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        for (int i = 8; i < 16; ++i)
            first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xA0 + i - 8);
        second[0] = 0xDE;
        second[1] = 0xAD;
        second[2] = 0xBE;
        second[3] = 0xEF;
    }

    std::string Summary() const {
        return "File:      " + path +
               "\n"
               "Blocks:    3 (768 bytes sent to the panel)\n"
               "Supplied:  37 bytes in 3 ranges\n"
               "  00001000-0000101F  32 bytes\n"
               "  00002000-00002003  4 bytes\n"
               "  00003000-00003000  1 bytes\n";
    }

    TempFolder folder;
    std::string path;
    Block first = ErasedBlock(), second = ErasedBlock();
};

TEST_F(InfoCommand, SummarisesBlocksAndMergedRanges) {
    const ChildResult run = FlashTool().Run({"info", path});

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, Summary());
}

TEST_F(InfoCommand, CrcListsEveryBlockAndAnErasedBlockShows0B25) {
    const ChildResult run = FlashTool().Run({"info", "--crc", path});

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, Summary() + "Block     CRC-16/X-25\n" + CrcLine(0x1000, first) +
                           CrcLine(0x2000, second) + "00003000  0B25\n");
}

TEST(InfoCommandRanges, RecordThatRunsPastTheTopContinuesAtZero) {
    const TempFolder folder;
    // An upper address of 0xFFFF puts the record at 0xFFFFFFFF; its second byte lands at 0.
    const std::string path = folder.Write(
        "app.hex",
        HexFile({UpperAddressRecord(0xFFFF), DataRecord(0xFFFF, {0x11, 0x22}), EndRecord}));
    Block top = ErasedBlock(), bottom = ErasedBlock();
    top[0xFF] = 0x11;
    bottom[0] = 0x22;

    const ChildResult run = FlashTool().Run({"info", "--crc", path});

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "File:      " + path +
                           "\n"
                           "Blocks:    2 (512 bytes sent to the panel)\n"
                           "Supplied:  2 bytes in 2 ranges\n"
                           "  00000000-00000000  1 bytes\n"
                           "  FFFFFFFF-FFFFFFFF  1 bytes\n"
                           "Block     CRC-16/X-25\n" +
                           CrcLine(0xFFFFFF00, top) + CrcLine(0x00000000, bottom));
}

TEST(InfoCommandSample, CrcOfEveryBlockMatchesTheBlocksItSends) {
    const FlashTool flash;
    const ChildResult blocks = flash.Run({"blocks", SampleApp});
    const ChildResult info = flash.Run({"info", "--crc", SampleApp});
    ASSERT_EQ(blocks.Status, 0) << blocks.Err;
    ASSERT_EQ(info.Status, 0) << info.Err;

    std::string expected = "File:      " + SampleApp +
                           "\n"
                           "Blocks:    63 (16128 bytes sent to the panel)\n"
                           "Supplied:  16000 bytes in 1 range\n"
                           "  00010000-00013E7F  16000 bytes\n"
                           "Block     CRC-16/X-25\n";
    for (const std::string& line : SplitLines(blocks.Out)) {
        ASSERT_EQ(line.size(), 9u + 512u);
        Block data;
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(std::stoul(line.substr(9 + 2 * i, 2), nullptr, 16));
        expected +=
            CrcLine(static_cast<std::uint32_t>(std::stoul(line.substr(0, 8), nullptr, 16)), data);
    }
    EXPECT_EQ(info.Out, expected);
}

TEST(InfoCommandRefusal, NamesTheFileAndTheReasonOnStderr) {
    const TempFolder folder;
    const std::string path = folder.Write("app.hex", HexFile({DataRecord(0, {1})}));

    const ChildResult run = FlashTool().Run({"info", "--crc", path});

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "Can't open file " + path + "\n" + path + ":2: no end-of-file record\n");
}

} // namespace

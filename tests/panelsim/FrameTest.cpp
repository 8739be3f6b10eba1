#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct Written {
    std::uint32_t Address;
    Block Data;
};

} // namespace

TEST(PanelFrames, WritesVerifiesAndResetsWithAlternatingAcknowledgements) {
    BootedPanel panel;
    // The last block needs an extended address record in the flash file.
    const std::vector<Written> blocks = {
        {0x001200, TestBlock(1)}, {0x00FF00, TestBlock(2)}, {0x012300, TestBlock(3)}};

    std::uint8_t start = 0x02;
    const auto exchange = [&](const Bytes& Payload) {
        const Bytes answer = panel.Client.Exchange(start, Payload);
        const std::uint8_t ack = start == 0x02 ? 0x06 : 0x18;
        EXPECT_EQ(answer, Bytes{ack}) << "start byte " << int(start);
        start = start == 0x02 ? 0x0E : 0x02;
    };
    for (const Written& block : blocks)
        exchange(WritePayload(block.Address, block.Data));
    for (const Written& block : blocks)
        exchange(VerifyPayload(block.Address, block.Data));
    exchange(ResetPayload());

    ASSERT_EQ(panel.Sim.WaitExit(3000), std::optional<int>(0)) << panel.Sim.Log();
    const std::map<std::uint32_t, Block> flash = ReadFlashFile(panel.Sim.FlashFile());
    ASSERT_EQ(flash.size(), blocks.size()) << "only the written blocks";
    for (const Written& block : blocks) {
        ASSERT_TRUE(flash.count(block.Address)) << std::hex << block.Address;
        EXPECT_EQ(flash.at(block.Address), block.Data) << std::hex << block.Address;
    }
    const std::string check = "srec_cat '" + panel.Sim.FlashFile() + "' -intel -o /dev/null";
    if (std::system("command -v srec_cat >/dev/null") == 0) {
        EXPECT_EQ(std::system(check.c_str()), 0) << "srec_cat refuses the flash file";
    }
}

TEST(PanelFrames, FirstFrameMayUseEitherStartByte) {
    for (const auto& [start, ack] :
         {std::pair<std::uint8_t, std::uint8_t>{0x02, 0x06}, {0x0E, 0x18}}) {
        SCOPED_TRACE(int(start));
        BootedPanel panel;
        EXPECT_EQ(panel.Client.Exchange(start, WritePayload(0x3400, TestBlock(4))), Bytes{ack});
        EXPECT_EQ(
            panel.Client.Exchange(start == 0x02 ? 0x0E : 0x02, VerifyPayload(0x3400, TestBlock(4))),
            Bytes{static_cast<std::uint8_t>(ack == 0x06 ? 0x18 : 0x06)});
    }
}

// A broken frame is refused with the right code, and the panel then takes the next good frame.
TEST(PanelFrames, RefusesBrokenFramesAndRecovers) {
    const Block data = TestBlock(5);
    Bytes badChecksum = WritePayload(0x1200, data);
    badChecksum.back() = static_cast<std::uint8_t>(badChecksum.back() + 1);
    Bytes badCrc = VerifyPayload(0x1200, data); // the block was never written
    Bytes twoBlocks = VerifyPayload(0x1200, data);
    twoBlocks[4] = 0x02;
    Bytes lateEnd = Frame(0x02, WritePayload(0x1200, data));
    lateEnd.back() = 0x04;
    lateEnd.push_back(0x03);
    const Bytes unknown = {0x02, 0x5A, 0x01, 0x02, 0x03, 0x03};
    Bytes cut = Frame(0x02, WritePayload(0x1200, data));
    cut.resize(100);

    struct Case {
        const char* Name;
        Bytes Wire;
        Bytes Answer;
    };
    const Case cases[] = {
        {"bad checksum", Frame(0x02, badChecksum), {0x15, 0x01}},
        {"verification fails", Frame(0x02, badCrc), {0x15, 0x02}},
        {"end byte not where due", lateEnd, {0x15, 0x03}},
        {"frame cut short", cut, {0x15, 0x03}},
        {"unknown command", unknown, {0x15, 0x05}},
        {"verify of more than one block", Frame(0x02, twoBlocks), {0x15, 0x05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BootedPanel panel;
        panel.Client.Write(c.Wire);
        Bytes answer;
        if (const auto first = panel.Client.ReadByte(1100))
            answer.push_back(*first);
        if (const auto code = panel.Client.ReadByte(300))
            answer.push_back(*code);
        EXPECT_EQ(answer, c.Answer);
        EXPECT_EQ(panel.Client.ReadByte(300), std::nullopt) << "one answer only";
        EXPECT_EQ(panel.Client.Exchange(0x0E, WritePayload(0x5600, data)), Bytes{0x18});
    }
}

TEST(PanelFrames, RefusesRewritingABlockWithOtherData) {
    BootedPanel panel;
    Block first;
    first.fill(0x0F);
    Block second;
    second.fill(0xF0); // needs bits set that the first write cleared
    EXPECT_EQ(panel.Client.Exchange(0x02, WritePayload(0x2000, first)), Bytes{0x06});
    EXPECT_EQ(panel.Client.Exchange(0x0E, WritePayload(0x2000, second)), (Bytes{0x15, 0x04}));
    // Programming only clears bits: the cells now hold what both writes cleared.
    Block left;
    left.fill(0x00);
    EXPECT_EQ(panel.Client.Exchange(0x02, VerifyPayload(0x2000, first)), (Bytes{0x15, 0x02}));
    EXPECT_EQ(panel.Client.Exchange(0x0E, VerifyPayload(0x2000, left)), Bytes{0x18});
}

// A retransmission is answered again but is not a new frame. The tell: --nak 7@2 refuses the
// second distinct frame, whichever attempts came before it.
TEST(PanelFrames, RecognisesRetransmissionsByTheirStartByte) {
    const Block data = TestBlock(6);
    const Bytes good = WritePayload(0x4400, data);
    Bytes damaged = good;
    damaged[10] ^= 0x01;
    const Bytes other = WritePayload(0x4500, data);

    struct Attempt {
        std::uint8_t Start;
        Bytes Payload;
        Bytes Answer;
    };
    struct Case {
        const char* Name;
        std::vector<Attempt> Attempts;
    };
    const Case cases[] = {
        {"repeat after an acknowledgement (the ACK was lost)",
         {{0x02, good, {0x06}}, {0x02, good, {0x06}}, {0x0E, other, {0x15, 0x07}}}},
        {"repair after a refused frame",
         {{0x02, damaged, {0x15, 0x01}}, {0x02, good, {0x06}}, {0x0E, other, {0x15, 0x07}}}},
        {"same start byte, other payload, after an acknowledgement: a new frame",
         {{0x02, good, {0x06}}, {0x02, other, {0x15, 0x07}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BootedPanel panel({"--nak", "7@2"});
        for (const Attempt& attempt : c.Attempts)
            EXPECT_EQ(panel.Client.Exchange(attempt.Start, attempt.Payload), attempt.Answer);
    }
}

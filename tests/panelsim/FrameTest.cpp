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
    BootedPanel Booted;
    // The last block needs an extended address record in the flash file.
    const std::vector<Written> Blocks = {
        {0x001200, TestBlock(1)}, {0x00FF00, TestBlock(2)}, {0x012300, TestBlock(3)}};

    std::uint8_t StartByte = 0x02;
    const auto Exchange = [&](const Bytes& Payload) {
        const Bytes Answer = Booted.Client.Exchange(StartByte, Payload);
        const std::uint8_t Ack = StartByte == 0x02 ? 0x06 : 0x18;
        EXPECT_EQ(Answer, Bytes{Ack}) << "start byte " << int(StartByte);
        StartByte = StartByte == 0x02 ? 0x0E : 0x02;
    };
    for (const Written& Block : Blocks)
        Exchange(WritePayload(Block.Address, Block.Data));
    for (const Written& Block : Blocks)
        Exchange(VerifyPayload(Block.Address, Block.Data));
    Exchange(ResetPayload());

    ASSERT_EQ(Booted.Sim.WaitExit(3000), std::optional<int>(0)) << Booted.Sim.Log();
    const std::map<std::uint32_t, Block> Flash = ReadFlashFile(Booted.Sim.FlashFile());
    ASSERT_EQ(Flash.size(), Blocks.size()) << "only the written blocks";
    for (const Written& Block : Blocks) {
        ASSERT_TRUE(Flash.count(Block.Address)) << std::hex << Block.Address;
        EXPECT_EQ(Flash.at(Block.Address), Block.Data) << std::hex << Block.Address;
    }
    const std::string Check = "srec_cat '" + Booted.Sim.FlashFile() + "' -intel -o /dev/null";
    if (std::system("command -v srec_cat >/dev/null") == 0) {
        EXPECT_EQ(std::system(Check.c_str()), 0) << "srec_cat refuses the flash file";
    }
}

TEST(PanelFrames, FirstFrameMayUseEitherStartByte) {
    for (const auto& [start, ack] :
         {std::pair<std::uint8_t, std::uint8_t>{0x02, 0x06}, {0x0E, 0x18}}) {
        SCOPED_TRACE(int(start));
        BootedPanel Panel;
        EXPECT_EQ(Panel.Client.Exchange(start, WritePayload(0x3400, TestBlock(4))), Bytes{ack});
        EXPECT_EQ(
            Panel.Client.Exchange(start == 0x02 ? 0x0E : 0x02, VerifyPayload(0x3400, TestBlock(4))),
            Bytes{static_cast<std::uint8_t>(ack == 0x06 ? 0x18 : 0x06)});
    }
}

// A broken frame is refused with the right code, and the panel then takes the next good frame.
TEST(PanelFrames, RefusesBrokenFramesAndRecovers) {
    const Block Data = TestBlock(5);
    Bytes BadChecksum = WritePayload(0x1200, Data);
    BadChecksum.back() = static_cast<std::uint8_t>(BadChecksum.back() + 1);
    Bytes BadCrc = VerifyPayload(0x1200, Data); // the block was never written
    Bytes TwoBlocks = VerifyPayload(0x1200, Data);
    TwoBlocks[4] = 0x02;
    Bytes LateEnd = Frame(0x02, WritePayload(0x1200, Data));
    LateEnd.back() = 0x04;
    LateEnd.push_back(0x03);
    const Bytes Unknown = {0x02, 0x5A, 0x01, 0x02, 0x03, 0x03};
    Bytes Cut = Frame(0x02, WritePayload(0x1200, Data));
    Cut.resize(100);

    struct Case {
        const char* Name;
        Bytes Wire;
        Bytes Answer;
    };
    const Case Cases[] = {
        {"bad checksum", Frame(0x02, BadChecksum), {0x15, 0x01}},
        {"verification fails", Frame(0x02, BadCrc), {0x15, 0x02}},
        {"end byte not where due", LateEnd, {0x15, 0x03}},
        {"frame cut short", Cut, {0x15, 0x03}},
        {"unknown command", Unknown, {0x15, 0x05}},
        {"verify of more than one block", Frame(0x02, TwoBlocks), {0x15, 0x05}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        BootedPanel Panel;
        Panel.Client.Write(C.Wire);
        Bytes Answer;
        if (const auto First = Panel.Client.ReadByte(1100))
            Answer.push_back(*First);
        if (const auto Code = Panel.Client.ReadByte(300))
            Answer.push_back(*Code);
        EXPECT_EQ(Answer, C.Answer);
        EXPECT_EQ(Panel.Client.ReadByte(300), std::nullopt) << "one answer only";
        EXPECT_EQ(Panel.Client.Exchange(0x0E, WritePayload(0x5600, Data)), Bytes{0x18});
    }
}

TEST(PanelFrames, RefusesRewritingABlockWithOtherData) {
    BootedPanel Panel;
    Block First;
    First.fill(0x0F);
    Block Second;
    Second.fill(0xF0); // needs bits set that the first write cleared
    EXPECT_EQ(Panel.Client.Exchange(0x02, WritePayload(0x2000, First)), Bytes{0x06});
    EXPECT_EQ(Panel.Client.Exchange(0x0E, WritePayload(0x2000, Second)), (Bytes{0x15, 0x04}));
    // Programming only clears bits: the cells now hold what both writes cleared.
    Block Left;
    Left.fill(0x00);
    EXPECT_EQ(Panel.Client.Exchange(0x02, VerifyPayload(0x2000, First)), (Bytes{0x15, 0x02}));
    EXPECT_EQ(Panel.Client.Exchange(0x0E, VerifyPayload(0x2000, Left)), Bytes{0x18});
}

// A retransmission is answered again but is not a new frame. The tell: --nak 7@2 refuses the
// second distinct frame, whichever attempts came before it.
TEST(PanelFrames, RecognisesRetransmissionsByTheirStartByte) {
    const Block Data = TestBlock(6);
    const Bytes Good = WritePayload(0x4400, Data);
    Bytes Damaged = Good;
    Damaged[10] ^= 0x01;
    const Bytes Other = WritePayload(0x4500, Data);

    struct Attempt {
        std::uint8_t Start;
        Bytes Payload;
        Bytes Answer;
    };
    struct Case {
        const char* Name;
        std::vector<Attempt> Attempts;
    };
    const Case Cases[] = {
        {"repeat after an acknowledgement (the ACK was lost)",
         {{0x02, Good, {0x06}}, {0x02, Good, {0x06}}, {0x0E, Other, {0x15, 0x07}}}},
        {"repair after a refused frame",
         {{0x02, Damaged, {0x15, 0x01}}, {0x02, Good, {0x06}}, {0x0E, Other, {0x15, 0x07}}}},
        {"same start byte, other payload, after an acknowledgement: a new frame",
         {{0x02, Good, {0x06}}, {0x02, Other, {0x15, 0x07}}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        BootedPanel Panel({"--nak", "7@2"});
        for (const Attempt& Attempt : C.Attempts)
            EXPECT_EQ(Panel.Client.Exchange(Attempt.Start, Attempt.Payload), Attempt.Answer);
    }
}

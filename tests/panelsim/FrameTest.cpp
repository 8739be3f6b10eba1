/*
 * Tests the frame protocol of the panel simulator. Writes, verifies and a reset are acknowledged
 * with 0x06 for start byte 0x02 and 0x18 for 0x0E, and the flash file holds exactly the blocks
 * written. Broken frames are refused with 0x15 and a code: 1 for the checksum, 2 for a verify
 * mismatch, 3 for a misplaced end byte or a cut frame, 4 for a rewrite needing set bits, and 5 for
 * an unknown command or a verify of more than one block. A repeated start byte marks a
 * retransmission, not a new frame.
 */
#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Written {
    std::uint32_t Address;
    Block Data;
};

// Three writes, their three verifies and a reset, with the start byte flipping on every frame.
TEST(PanelFrames, WritesVerifiesAndResetsWithAlternatingAcknowledgements) {
    BootedPanel Booted;
    // The last block needs an extended address record in the flash file.
    const std::vector<Written> Blocks = {
        {0x001200, TestBlock(1)}, {0x00FF00, TestBlock(2)}, {0x012300, TestBlock(3)}};

    std::uint8_t StartByte = 0x02;
    // Expects the acknowledgement that matches the current start byte, then flips it for the next
    // frame.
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

    // The reset ends the simulator with status 0, after which its flash file can be read.
    ASSERT_EQ(Booted.Sim.WaitExit(3000), std::optional<int>(0)) << Booted.Sim.Log();
    const std::map<std::uint32_t, Block> Flash = ReadFlashFile(Booted.Sim.FlashFile());
    ASSERT_EQ(Flash.size(), Blocks.size()) << "only the written blocks";
    for (const Written& Block : Blocks) {
        ASSERT_TRUE(Flash.count(Block.Address)) << std::hex << Block.Address;
        EXPECT_EQ(Flash.at(Block.Address), Block.Data) << std::hex << Block.Address;
    }
    // Runs srec_cat on the file only when it is installed; the path is single-quoted for the
    // shell.
    const std::string Check = "srec_cat '" + Booted.Sim.FlashFile() + "' -intel -o /dev/null";
    if (std::system("command -v srec_cat >/dev/null") == 0) {
        EXPECT_EQ(std::system(Check.c_str()), 0) << "srec_cat refuses the flash file";
    }
}

struct StartCase {
    const char* Name;
    std::uint8_t Start;
    std::uint8_t Ack;
};

void PrintTo(const StartCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class FirstFrame : public ::testing::TestWithParam<StartCase> {};

// The first frame may use either start byte, and the second must then use the other and get the
// other acknowledgement.
TEST_P(FirstFrame, MayUseEitherStartByte) {
    const std::uint8_t Start = GetParam().Start;
    const std::uint8_t Ack = GetParam().Ack;
    BootedPanel Panel;
    EXPECT_EQ(Panel.Client.Exchange(Start, WritePayload(0x3400, TestBlock(4))), Bytes{Ack});
    EXPECT_EQ(
        Panel.Client.Exchange(Start == 0x02 ? 0x0E : 0x02, VerifyPayload(0x3400, TestBlock(4))),
        Bytes{static_cast<std::uint8_t>(Ack == 0x06 ? 0x18 : 0x06)});
}

INSTANTIATE_TEST_SUITE_P(PanelFrames, FirstFrame,
                         ::testing::Values(StartCase{"Start02", 0x02, 0x06},
                                           StartCase{"Start0E", 0x0E, 0x18}),
                         [](const auto& Case) { return std::string(Case.param.Name); });

// The broken frames: each on the wire, and the panel's answer to it.
const Block BrokenData = TestBlock(5);

// Adds one to the last payload byte; the panel answers with code 1.
Bytes BadChecksum() {
    Bytes Payload = WritePayload(0x1200, BrokenData);
    Payload.back() = static_cast<std::uint8_t>(Payload.back() + 1);
    return Frame(0x02, Payload);
}

// The 0x04 takes the end byte's place and 0x03 follows one byte late; the panel answers with code
// 3.
Bytes LateEnd() {
    Bytes Wire = Frame(0x02, WritePayload(0x1200, BrokenData));
    Wire.back() = 0x04;
    Wire.push_back(0x03);
    return Wire;
}

// Keeps the first 100 bytes, so no end byte arrives; this also draws code 3, within the 1100 ms
// first read.
Bytes Cut() {
    Bytes Wire = Frame(0x02, WritePayload(0x1200, BrokenData));
    Wire.resize(100);
    return Wire;
}

// Sets the payload byte at index 4 to 2, which the panel refuses with code 5.
Bytes TwoBlocks() {
    Bytes Payload = VerifyPayload(0x1200, BrokenData);
    Payload[4] = 0x02;
    return Frame(0x02, Payload);
}

struct BrokenCase {
    const char* Name;
    Bytes Wire;
    Bytes Answer;
};

void PrintTo(const BrokenCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class BrokenFrame : public ::testing::TestWithParam<BrokenCase> {};

// A broken frame is refused with the right code, and the panel then takes the next good frame.
TEST_P(BrokenFrame, IsRefusedAndThePanelRecovers) {
    BootedPanel Panel;
    Panel.Client.Write(GetParam().Wire);
    Bytes Answer;
    if (const auto First = Panel.Client.ReadByte(1100))
        Answer.push_back(*First);
    if (const auto Code = Panel.Client.ReadByte(300))
        Answer.push_back(*Code);
    EXPECT_EQ(Answer, GetParam().Answer);
    EXPECT_EQ(Panel.Client.ReadByte(300), std::nullopt) << "one answer only";
    EXPECT_EQ(Panel.Client.Exchange(0x0E, WritePayload(0x5600, BrokenData)), Bytes{0x18});
}

INSTANTIATE_TEST_SUITE_P(
    PanelFrames, BrokenFrame,
    ::testing::Values(
        BrokenCase{"BadChecksum", BadChecksum(), {0x15, 0x01}},
        // The block was never written.
        BrokenCase{
            "VerificationFails", Frame(0x02, VerifyPayload(0x1200, BrokenData)), {0x15, 0x02}},
        BrokenCase{"EndByteNotWhereDue", LateEnd(), {0x15, 0x03}},
        BrokenCase{"FrameCutShort", Cut(), {0x15, 0x03}},
        BrokenCase{"UnknownCommand", {0x02, 0x5A, 0x01, 0x02, 0x03, 0x03}, {0x15, 0x05}},
        BrokenCase{"VerifyOfMoreThanOneBlock", TwoBlocks(), {0x15, 0x05}}),
    [](const auto& Case) { return std::string(Case.param.Name); });

// 0x0F then 0xF0 leaves 0x0F & 0xF0 = 0x00 in the cells. The verify of First therefore fails with
// code 2, and the verify of zeros passes.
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

// The frames of the retransmission cases: a good one, the same damaged, and another.
const Block RepeatedData = TestBlock(6);
const Bytes Good = WritePayload(0x4400, RepeatedData);
const Bytes Other = WritePayload(0x4500, RepeatedData);

// Flipping the low bit of byte 10 breaks the frame's checksum, so it is refused with code 1 and
// Good can repair it.
Bytes Damaged() {
    Bytes Payload = Good;
    Payload[10] ^= 0x01;
    return Payload;
}

struct Attempt {
    std::uint8_t Start;
    Bytes Payload;
    Bytes Answer;
};

struct RetransmissionCase {
    const char* Name;
    std::vector<Attempt> Attempts;
};

void PrintTo(const RetransmissionCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class Retransmission : public ::testing::TestWithParam<RetransmissionCase> {};

// A retransmission is answered again but is not a new frame. The tell: --nak 7@2 refuses the
// second distinct frame, whichever attempts came before it.
TEST_P(Retransmission, IsRecognisedByItsStartByte) {
    BootedPanel Panel({"--nak", "7@2"});
    for (const Attempt& Attempt : GetParam().Attempts)
        EXPECT_EQ(Panel.Client.Exchange(Attempt.Start, Attempt.Payload), Attempt.Answer);
}

INSTANTIATE_TEST_SUITE_P(
    PanelFrames, Retransmission,
    ::testing::Values(
        // The ACK was lost.
        RetransmissionCase{
            "RepeatAfterAnAcknowledgement",
            {{0x02, Good, {0x06}}, {0x02, Good, {0x06}}, {0x0E, Other, {0x15, 0x07}}}},
        RetransmissionCase{
            "RepairAfterARefusedFrame",
            {{0x02, Damaged(), {0x15, 0x01}}, {0x02, Good, {0x06}}, {0x0E, Other, {0x15, 0x07}}}},
        // Same start byte, other payload, after an acknowledgement: a new frame.
        RetransmissionCase{"OtherPayloadWithTheSameStartByte",
                           {{0x02, Good, {0x06}}, {0x02, Other, {0x15, 0x07}}}}),
    [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace

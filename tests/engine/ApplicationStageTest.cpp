/*
 * Drives TApplicationFile::Transmit against a scripted panel whose queued replies answer each
 * frame in turn. It checks the exact bytes, frames, progress reports and thrown errors. The
 * fixture relies on PanelLinkTest to restore the first start/ack pair, fills blocks through
 * Image.Records and records every OnProgress report. All write frames go out before the verify
 * frames, and a reset frame follows when the second setting returns true.
 */
#include "engine/FrameExchange.h"
#include "engine/TApplicationFile.h"
#include "tests/engine/FirstPair.h"
#include "tests/support/ScriptedPanel.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

class ApplicationStageTest : public PanelLinkTest {
protected:
    void SetUp() override {
        PanelLinkTest::SetUp();
        Image.OnProgress = [this](const std::string& Text, int Position, bool&) {
            Reports.emplace_back(Text, Position);
        };
    }

    void AddBlock(std::int32_t Address, std::uint8_t Fill) {
        // GetRecord creates the block when absent; a fresh block is all 0xFF, as the worked
        // example's erased block shows.
        IntelRecord* Block = Image.Records.GetRecord(Address);
        Block->Data.fill(Fill);
    }

    DownloadSettings Reset(bool On) {
        // The second callable decides whether the reset frame ends the transfer.
        return {[] { return false; }, [On] { return On; }};
    }

    TApplicationFile Image;
    std::vector<std::pair<std::string, int>> Reports;
};

TEST_F(ApplicationStageTest, WorkedExampleByteForByte) {
    ASSERT_EQ(CurrentSequence().StartByte, 0x02) << "needs the initial sequence state";
    Image.Records.GetRecord(0x1200); // one erased block
    // 0x06 answers the write frame and 0x18 the verify frame.
    Panel.Replies = {{0x06}, {0x18}};

    EXPECT_EQ(Image.Transmit(*Link, Reset(false)), 0);

    Bytes Expected{0x02, 0x41, 0x00, 0x12};
    Expected.insert(Expected.end(), 256, 0xFF);
    Expected.insert(Expected.end(), {0x11, 0x03});
    // The verify frame goes out with the other start byte, 0x0E; after the two frames the pair is
    // back at 0x02 with ack 0x06.
    Expected.insert(Expected.end(), {0x0E, 0x42, 0x00, 0x12, 0x00, 0x01, 0x25, 0x03});
    EXPECT_EQ(Panel.Received, Expected);
    EXPECT_EQ(CurrentSequence().StartByte, 0x02);
    EXPECT_EQ(CurrentSequence().AckByte, 0x06);
}

TEST_F(ApplicationStageTest, ThreeBlocksReportTextsAndPositions) {
    AddBlock(0x0000, 0x00);
    AddBlock(0x0100, 0x11);
    AddBlock(0x0200, 0x22);
    Panel.Replies = {{0x06}, {0x18}, {0x06}, {0x18}, {0x06}, {0x18}};

    EXPECT_EQ(Image.Transmit(*Link, Reset(false)), 0);

    // Write reports name the block index times 100 over 3, with positions 15, 42 and 69, steps of
    // 27. Verify reports rise by one from 96.
    const std::vector<std::pair<std::string, int>> Expected{
        {"Transmitting application 0", 15},  {"Transmitting application 33", 42},
        {"Transmitting application 66", 69}, {"Verifying application", 96},
        {"Verifying application", 97},       {"Verifying application", 98}};
    EXPECT_EQ(Reports, Expected);
    ASSERT_EQ(Panel.Frames.size(), 6u);
    // Frame 3 is the first verify frame, for the block of zeros at 0, so every write precedes
    // every verify.
    EXPECT_EQ(Panel.Frames[3].Payload, (Bytes{0x42, 0x00, 0x00, 0x00, 0x01, 0x7D}));
}

TEST_F(ApplicationStageTest, EmptyImageSendsOnlyResetWhenSet) {
    Panel.Replies = {{0x06}};
    // With no blocks only the reset frame is sent, and nothing is reported.
    EXPECT_EQ(Image.Transmit(*Link, Reset(true)), 0);
    ASSERT_EQ(Panel.Frames.size(), 1u);
    EXPECT_EQ(Panel.Frames[0].Payload, Bytes{0x52});
    EXPECT_TRUE(Reports.empty());
}

TEST_F(ApplicationStageTest, EmptyImageWithoutResetSendsNothing) {
    EXPECT_EQ(Image.Transmit(*Link, Reset(false)), 0);
    EXPECT_TRUE(Panel.Received.empty());
}

TEST_F(ApplicationStageTest, OnlyAddressBits23To8AreSent) {
    AddBlock(0x5600, 0xAA);
    // Bits above 23 are dropped, so both blocks send address bytes 0x00 0x56, and the 0xAA block
    // goes first.
    AddBlock(0x01005600, 0xBB);
    Panel.Replies = {{0x06}, {0x18}, {0x06}, {0x18}};
    EXPECT_EQ(Image.Transmit(*Link, Reset(false)), 0);
    ASSERT_EQ(Panel.Frames.size(), 4u);
    EXPECT_EQ(Panel.Frames[0].Payload[1], 0x00);
    EXPECT_EQ(Panel.Frames[0].Payload[2], 0x56);
    EXPECT_EQ(Panel.Frames[0].Payload[3], 0xAA);
    EXPECT_EQ(Panel.Frames[1].Payload[1], 0x00);
    EXPECT_EQ(Panel.Frames[1].Payload[2], 0x56);
    EXPECT_EQ(Panel.Frames[1].Payload[3], 0xBB);
}

TEST_F(ApplicationStageTest, BlocksWithBit31ComeFirst) {
    AddBlock(0x00001000, 0x01);
    // Cast to std::int32_t this address is negative, and its block goes out before the one at
    // 0x1000.
    AddBlock(static_cast<std::int32_t>(0xFFFF0000u), 0x02);
    Panel.Replies = {{0x06}, {0x18}, {0x06}, {0x18}};
    EXPECT_EQ(Image.Transmit(*Link, Reset(false)), 0);
    ASSERT_EQ(Panel.Frames.size(), 4u);
    EXPECT_EQ(Panel.Frames[0].Payload[3], 0x02);
    EXPECT_EQ(Panel.Frames[1].Payload[3], 0x01);
}

struct FailureCase {
    const char* Name;
    std::deque<Bytes> Replies;
    int Code;
    const char* Message;
    std::size_t Frames;
};

class ApplicationStageFailure : public ApplicationStageTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ApplicationStageFailure, StopsAtFirstRefusedExchange) {
    AddBlock(0x0000, 0x00);
    AddBlock(0x0100, 0x11);
    Panel.Replies = GetParam().Replies;
    try {
        Image.Transmit(*Link, Reset(true));
        FAIL() << "no error thrown";
    } catch (const TIntelHexFileError& Error) {
        EXPECT_EQ(Error.Code, GetParam().Code);
        EXPECT_EQ(Error.Message, GetParam().Message);
    }
    // Frames counts every attempt, repeated ones included.
    EXPECT_EQ(Panel.Frames.size(), GetParam().Frames);
}

// In the table, a 0x15 reply's second byte becomes the error code. Codes 2, 4 and 7 stop at the
// first refused frame. Codes 1, 3 and 5, a 0x18 answer to a write (code 10) and silence each retry
// the frame up to five attempts. For example, ResetFrameUnanswered counts four answered frames
// plus five unanswered resets.
const Bytes Nak4{0x15, 0x04};
INSTANTIATE_TEST_SUITE_P(
    Codes, ApplicationStageFailure,
    ::testing::Values(
        FailureCase{"BadFlashInWritePass",
                    {{0x06}, Nak4},
                    4,
                    "Bad flash memory when transmitting application",
                    2},
        FailureCase{"BadApplicationChecksumInVerifyPass",
                    {{0x06}, {0x18}, {0x15, 0x02}},
                    2,
                    "Bad application checksum",
                    3},
        FailureCase{"ResetFrameUnanswered",
                    {{0x06}, {0x18}, {0x06}, {0x18}},
                    6,
                    "Receive timeout when transmitting application",
                    4 + 5},
        FailureCase{"BadChecksumAfterFiveAttempts", std::deque<Bytes>(5, Bytes{0x15, 0x01}), 1,
                    "Bad checksum when transmitting application", 5},
        FailureCase{"BadCommand", std::deque<Bytes>(5, Bytes{0x15, 0x05}), 5,
                    "Bad command recieved when transmitting application", 5},
        FailureCase{"BadBufferSize", std::deque<Bytes>(5, Bytes{0x15, 0x03}), 3,
                    "Bad buffer size when transmitting application", 5},
        FailureCase{"BadAcknowledge", std::deque<Bytes>(5, Bytes{0x18}), 10,
                    "Bad acknowledge when transmitting application", 5},
        FailureCase{"UnassignedCodeFailsNamingIt",
                    {{0x15, 0x07}},
                    7,
                    "Panel refused a frame with error code 7 when transmitting application",
                    1}),
    [](const auto& test) { return std::string(test.param.Name); });

} // namespace

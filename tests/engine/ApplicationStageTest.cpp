#include "engine/FrameExchange.h"
#include "engine/TApplicationFile.h"
#include "link/CSerial.h"
#include "tests/engine/FirstPair.h"
#include "tests/support/ScriptedPanel.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

class ApplicationStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartFromTheFirstPair();
        link = std::make_unique<CSerial>(1, 115200, 115200, 50, 500, false);
        link->SetComDevice(QString::fromStdString(panel.DevicePath()));
        link->Open();
        image.OnProgress = [this](const std::string& Text, int Position, bool&) {
            reports.emplace_back(Text, Position);
        };
    }

    void AddBlock(std::int32_t address, std::uint8_t fill) {
        IntelRecord* block = image.Records.GetRecord(address);
        block->Data.fill(fill);
    }

    DownloadSettings Reset(bool on) {
        return {[] { return false; }, [on] { return on; }};
    }

    ScriptedPanel panel;
    std::unique_ptr<CSerial> link;
    TApplicationFile image;
    std::vector<std::pair<std::string, int>> reports;
};

TEST_F(ApplicationStageTest, WorkedExampleByteForByte) {
    ASSERT_EQ(CurrentSequence().StartByte, 0x02) << "needs the initial sequence state";
    image.Records.GetRecord(0x1200); // one erased block
    panel.Replies = {{0x06}, {0x18}};

    EXPECT_EQ(image.Transmit(*link, Reset(false)), 0);

    Bytes expected{0x02, 0x41, 0x00, 0x12};
    expected.insert(expected.end(), 256, 0xFF);
    expected.insert(expected.end(), {0x11, 0x03});
    expected.insert(expected.end(), {0x0E, 0x42, 0x00, 0x12, 0x00, 0x01, 0x25, 0x03});
    EXPECT_EQ(panel.Received, expected);
    EXPECT_EQ(CurrentSequence().StartByte, 0x02);
    EXPECT_EQ(CurrentSequence().AckByte, 0x06);
}

TEST_F(ApplicationStageTest, ThreeBlocksReportTextsAndPositions) {
    AddBlock(0x0000, 0x00);
    AddBlock(0x0100, 0x11);
    AddBlock(0x0200, 0x22);
    panel.Replies = {{0x06}, {0x18}, {0x06}, {0x18}, {0x06}, {0x18}};

    EXPECT_EQ(image.Transmit(*link, Reset(false)), 0);

    const std::vector<std::pair<std::string, int>> expected{
        {"Transmitting application 0", 15},  {"Transmitting application 33", 42},
        {"Transmitting application 66", 69}, {"Verifying application", 96},
        {"Verifying application", 97},       {"Verifying application", 98}};
    EXPECT_EQ(reports, expected);
    ASSERT_EQ(panel.Frames.size(), 6u);
    EXPECT_EQ(panel.Frames[3].Payload, (Bytes{0x42, 0x00, 0x00, 0x00, 0x01, 0x7D}));
}

TEST_F(ApplicationStageTest, EmptyImageSendsOnlyResetWhenSet) {
    panel.Replies = {{0x06}};
    EXPECT_EQ(image.Transmit(*link, Reset(true)), 0);
    ASSERT_EQ(panel.Frames.size(), 1u);
    EXPECT_EQ(panel.Frames[0].Payload, Bytes{0x52});
    EXPECT_TRUE(reports.empty());
}

TEST_F(ApplicationStageTest, EmptyImageWithoutResetSendsNothing) {
    EXPECT_EQ(image.Transmit(*link, Reset(false)), 0);
    EXPECT_TRUE(panel.Received.empty());
}

TEST_F(ApplicationStageTest, OnlyAddressBits23To8AreSent) {
    AddBlock(0x5600, 0xAA);
    AddBlock(0x01005600, 0xBB);
    panel.Replies = {{0x06}, {0x18}, {0x06}, {0x18}};
    EXPECT_EQ(image.Transmit(*link, Reset(false)), 0);
    ASSERT_EQ(panel.Frames.size(), 4u);
    EXPECT_EQ(panel.Frames[0].Payload[1], 0x00);
    EXPECT_EQ(panel.Frames[0].Payload[2], 0x56);
    EXPECT_EQ(panel.Frames[0].Payload[3], 0xAA);
    EXPECT_EQ(panel.Frames[1].Payload[1], 0x00);
    EXPECT_EQ(panel.Frames[1].Payload[2], 0x56);
    EXPECT_EQ(panel.Frames[1].Payload[3], 0xBB);
}

TEST_F(ApplicationStageTest, BlocksWithBit31ComeFirst) {
    AddBlock(0x00001000, 0x01);
    AddBlock(static_cast<std::int32_t>(0xFFFF0000u), 0x02);
    panel.Replies = {{0x06}, {0x18}, {0x06}, {0x18}};
    EXPECT_EQ(image.Transmit(*link, Reset(false)), 0);
    ASSERT_EQ(panel.Frames.size(), 4u);
    EXPECT_EQ(panel.Frames[0].Payload[3], 0x02);
    EXPECT_EQ(panel.Frames[1].Payload[3], 0x01);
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
    panel.Replies = GetParam().Replies;
    try {
        image.Transmit(*link, Reset(true));
        FAIL() << "no error thrown";
    } catch (const TIntelHexFileError& error) {
        EXPECT_EQ(error.Code, GetParam().Code);
        EXPECT_EQ(error.Message, GetParam().Message);
    }
    EXPECT_EQ(panel.Frames.size(), GetParam().Frames);
}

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

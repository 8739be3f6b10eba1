/*
 * Checks SendFrame's retry and acknowledgement rules against a scripted panel that records every
 * frame it receives and plays back one canned reply per attempt. A table of reply sequences fixes,
 * for each case, the code SendFrame returns and how many attempts it makes. Every case also checks
 * that each attempt resends the same frame and that the call leaves the sequence on the 0x0E/0x18
 * pair. Three further tests time a silent panel, follow the pair alternation across four calls,
 * and check recovery after a NAK that has no code byte.
 */
#include "engine/FrameExchange.h"
#include "tests/engine/FirstPair.h"
#include "tests/support/ScriptedPanel.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

class SendFrameTest : public PanelLinkTest {
protected:
    // Sends the reset command, the shortest frame.
    int SendReset() {
        const std::uint8_t Reset = 0x52;
        // A one-byte payload keeps the frame minimal. The returned int is the outcome code that
        // the tests compare with ReplyCase::Code.
        return SendFrame(*Link, &Reset, 1);
    }
};

// Code is what SendFrame must return, and Attempts is how many frames the panel must have recorded
// by then.
struct ReplyCase {
    const char* Name;
    std::vector<Bytes> Replies; // one per attempt; missing replies are silence
    int Code;
    std::size_t Attempts;
};

class SendFrameReplies : public SendFrameTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SendFrameReplies, GivesCodeAfterAttempts) {
    const ReplyCase& C = GetParam();
    Panel.Replies.assign(C.Replies.begin(), C.Replies.end());

    EXPECT_EQ(SendReset(), C.Code);
    // This is an ASSERT because the loop below reads the recorded frames.
    ASSERT_EQ(Panel.Frames.size(), C.Attempts);
    for (const auto& Frame : Panel.Frames) {
        // Every attempt repeats the frame unchanged, with the same start byte.
        EXPECT_EQ(Frame.Start, 0x02);
        EXPECT_EQ(Frame.Payload, Bytes{0x52});
        EXPECT_EQ(Frame.End, 0x03);
    }
    // Whatever the outcome, the next frame uses the other pair.
    EXPECT_EQ(CurrentSequence().StartByte, 0x0E);
    EXPECT_EQ(CurrentSequence().AckByte, 0x18);
}

const Bytes Ack{0x06};
Bytes Nak(std::uint8_t Code) {
    return {0x15, Code};
}
std::vector<Bytes> Times(int N, const Bytes& Reply) {
    return std::vector<Bytes>(N, Reply);
}

// Codes 1, 3, 5, 6 and 10 are retried up to five attempts, while 2, 4, 7 and 255 stop after one.
// Code 0 counts as success like a plain ACK. The other pair's ACK byte, or any stray byte, gives
// 10. A lone 0x15 gives 6. The last attempt's code is what is returned: {Nak(1), Nak(1), Nak(3),
// Nak(5), Nak(10)} gives 10 after 5 attempts.
INSTANTIATE_TEST_SUITE_P(
    Codes, SendFrameReplies,
    ::testing::Values(
        ReplyCase{"Ack", {Ack}, 0, 1}, ReplyCase{"NakZeroIsSuccess", {Nak(0)}, 0, 1},
        ReplyCase{"BadChecksumRetried", Times(5, Nak(1)), 1, 5},
        ReplyCase{"BadApplicationChecksumNotRetried", {Nak(2)}, 2, 1},
        ReplyCase{"BadBufferSizeRetried", Times(5, Nak(3)), 3, 5},
        ReplyCase{"BadFlashMemoryNotRetried", {Nak(4)}, 4, 1},
        ReplyCase{"BadCommandRetried", Times(5, Nak(5)), 5, 5},
        ReplyCase{"NakTimeoutRetried", Times(5, Nak(6)), 6, 5},
        ReplyCase{"NakBadAcknowledgeRetried", Times(5, Nak(10)), 10, 5},
        ReplyCase{"UnassignedCodeNotRetried", {Nak(7)}, 7, 1},
        ReplyCase{"HighestCodeNotRetried", {Nak(255)}, 255, 1},
        ReplyCase{"OtherPairAckIsBadAcknowledge", Times(5, {0x18}), 10, 5},
        ReplyCase{"StrayByteIsBadAcknowledge", Times(5, {0x41}), 10, 5},
        ReplyCase{"NakWithoutCodeTimesOut", Times(5, {0x15}), 6, 5},
        ReplyCase{"RecoversAfterBadChecksum", {Nak(1), Ack}, 0, 2},
        ReplyCase{
            "LastAttemptDecidesEvenIfRetriable", {Nak(1), Nak(1), Nak(3), Nak(5), Nak(10)}, 10, 5},
        ReplyCase{"SucceedsOnFifthAttempt", {Nak(1), Nak(1), Nak(1), Nak(1), Ack}, 0, 5}),
    [](const auto& test) { return std::string(test.param.Name); });

// With no replies at all, each attempt waits out the reply timeout, so five attempts take at least
// 5 × 1100 = 5500 ms. The test allows up to 7000 ms.
TEST_F(SendFrameTest, SilentPanelCostsFiveAttemptsOfReplyTimeout) {
    QElapsedTimer Timer;
    Timer.start();
    EXPECT_EQ(SendReset(), FrameReceiveTimeout);
    EXPECT_EQ(Panel.Frames.size(), 5u);
    // Five waits of 1100 ms each; generous upper bound for a loaded machine.
    EXPECT_GE(Timer.elapsed(), 5 * 1100);
    EXPECT_LT(Timer.elapsed(), 5 * 1100 + 1500);
}

// Trace: call 1 goes out on 0x02 and gets Nak(4), which is not retried, so it returns 4. Call 2
// goes out on 0x0E and is acknowledged by that pair's 0x18. Call 3 is back on 0x02 and
// acknowledged by 0x06. Call 4 is on 0x0E again. Four calls leave the sequence where it began.
TEST_F(SendFrameTest, SequenceAlternatesAcrossCallsWhateverTheOutcome) {
    Panel.Replies = {Nak(4), {0x18}, {0x06}, {0x18}};
    EXPECT_EQ(SendReset(), 4);
    EXPECT_EQ(SendReset(), 0); // 0x0E frame acknowledged with 0x18
    EXPECT_EQ(SendReset(), 0); // back to 0x02 / 0x06
    EXPECT_EQ(SendReset(), 0);
    ASSERT_EQ(Panel.Frames.size(), 4u);
    EXPECT_EQ(Panel.Frames[0].Start, 0x02);
    EXPECT_EQ(Panel.Frames[1].Start, 0x0E);
    EXPECT_EQ(Panel.Frames[2].Start, 0x02);
    EXPECT_EQ(Panel.Frames[3].Start, 0x0E);
    EXPECT_EQ(CurrentSequence().StartByte, 0x02);
}

// The lone 0x15 costs one attempt, as in NakWithoutCodeTimesOut, and the retry is acknowledged, so
// the call returns 0 after 2 frames.
TEST_F(SendFrameTest, RecoversAfterNakWithoutCode) {
    Panel.Replies = {{0x15}, {0x06}};
    EXPECT_EQ(SendReset(), 0);
    EXPECT_EQ(Panel.Frames.size(), 2u);
}

} // namespace

#include "cli/LateAnswerJudge.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = LateAnswerJudge::Clock;

// At 9600 bit/s a byte takes 1.04 ms: a 262-byte write frame is on the line for 272.9 ms, and its
// one-byte answer can come 273.96 ms after the frame was handed over at the earliest.
constexpr unsigned Rate = 9600;
constexpr int WriteFrame = 262;

double Milliseconds(Clock::duration Duration) {
    return std::chrono::duration<double, std::milli>(Duration).count();
}

class LateAnswerJudgeTest : public ::testing::Test {
protected:
    // A write frame with start byte Start, handed over at At ms.
    void Frame(std::uint8_t Start, double AtMs) {
        judge.Sent(WriteFrame, Rate, At(AtMs));
        judge.FrameSent(Start, At(AtMs));
    }

    Clock::time_point At(double Ms) const {
        return origin + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double, std::milli>(Ms));
    }

    LateAnswerJudge judge;
    Clock::time_point origin = Clock::now();
};

TEST_F(LateAnswerJudgeTest, AnswerInItsTimeIsTheFramesOwn) {
    Frame(0x02, 0);
    const auto verdict = judge.Judge(0x06, At(276));
    EXPECT_FALSE(verdict.Late());
    EXPECT_FALSE(verdict.FoundUnpacedLine);
    EXPECT_EQ(verdict.Expected, 0x06);
}

TEST_F(LateAnswerJudgeTest, AnswerSoonerThanTheLineAllowsIsLate) {
    judge.AnswerMissing(At(0)); // a time-out: an answer is owed
    Frame(0x02, 0);
    const auto verdict = judge.Judge(0x06, At(1));
    EXPECT_TRUE(verdict.TooSoon);
    EXPECT_FALSE(verdict.Unexpected);
    EXPECT_NEAR(Milliseconds(verdict.Earliest), 273.96, 0.01);
}

TEST_F(LateAnswerJudgeTest, FrameQueuedBehindAnotherIsAnsweredLaterStill) {
    judge.AnswerMissing(At(0));
    Frame(0x02, 0);
    // Written at once after the first: it reaches the panel when both have crossed the line.
    Frame(0x0E, 1);
    const auto verdict = judge.Judge(0x18, At(400));
    EXPECT_TRUE(verdict.TooSoon);
    EXPECT_NEAR(Milliseconds(verdict.Earliest), 545.87, 0.01);
}

TEST_F(LateAnswerJudgeTest, WrongAnswerWhileAnswersLagIsLateAndKeepsThemLagging) {
    judge.AnswerMissing(At(0));
    Frame(0x0E, 500);
    const auto first = judge.Judge(0x06, At(800));
    EXPECT_FALSE(first.TooSoon);
    EXPECT_TRUE(first.Unexpected);
    EXPECT_EQ(first.LagSince, At(0));
    // Its own answer is owed now: the lag goes on one reply time-out beyond this answer, past
    // the 1100 ms that the missing answer alone gave.
    Frame(0x02, 1200);
    const auto second = judge.Judge(0x18, At(1500));
    EXPECT_TRUE(second.Unexpected);
    EXPECT_EQ(second.LagSince, At(0));
}

TEST_F(LateAnswerJudgeTest, WrongAnswerWithNothingOwedIsABadAcknowledgeNotALateOne) {
    Frame(0x02, 0);
    EXPECT_FALSE(judge.Judge(0x18, At(300)).Late());
    // A lag ends one reply time-out after its last sign.
    judge.AnswerMissing(At(1000));
    Frame(0x02, 2200);
    EXPECT_FALSE(judge.Judge(0x18, At(2500)).Late());
}

TEST_F(LateAnswerJudgeTest, NakFitsAnyFrame) {
    judge.AnswerMissing(At(0));
    Frame(0x02, 0);
    EXPECT_FALSE(judge.Judge(0x15, At(300)).Late());
}

TEST_F(LateAnswerJudgeTest, LineFasterThanItsRateIsFoundOnceAndThenNotJudgedByTime) {
    Frame(0x02, 0);
    const auto first = judge.Judge(0x06, At(0.2));
    EXPECT_TRUE(first.FoundUnpacedLine);
    EXPECT_FALSE(first.Late());
    judge.AnswerMissing(At(1000));
    Frame(0x0E, 1000);
    const auto soon = judge.Judge(0x18, At(1000.2));
    EXPECT_FALSE(soon.FoundUnpacedLine);
    EXPECT_FALSE(soon.Late());
    // The other sign still counts.
    Frame(0x02, 1001);
    EXPECT_TRUE(judge.Judge(0x18, At(1001.2)).Unexpected);
}

TEST_F(LateAnswerJudgeTest, EarlyAnswerWhileLaggingDoesNotProveAnUnpacedLine) {
    judge.AnswerMissing(At(0));
    Frame(0x02, 0);
    const auto verdict = judge.Judge(0x06, At(1));
    EXPECT_FALSE(verdict.FoundUnpacedLine);
    EXPECT_TRUE(verdict.TooSoon);
    // So a later early answer still counts as late.
    Frame(0x0E, 2);
    EXPECT_TRUE(judge.Judge(0x18, At(3)).TooSoon);
}

TEST_F(LateAnswerJudgeTest, UnknownRateJudgesNothingByTime) {
    judge.AnswerMissing(At(0));
    judge.Sent(WriteFrame, 0, At(0));
    judge.FrameSent(0x02, At(0));
    EXPECT_FALSE(judge.Judge(0x06, At(0.1)).Late());
}

} // namespace

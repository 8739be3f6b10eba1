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
        Judge.Sent(WriteFrame, Rate, At(AtMs));
        Judge.FrameSent(Start, At(AtMs));
    }

    Clock::time_point At(double Ms) const {
        return Origin + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double, std::milli>(Ms));
    }

    LateAnswerJudge Judge;
    Clock::time_point Origin = Clock::now();
};

TEST_F(LateAnswerJudgeTest, AnswerInItsTimeIsTheFramesOwn) {
    Frame(0x02, 0);
    const auto Verdict = Judge.Judge(0x06, At(276));
    EXPECT_FALSE(Verdict.Late());
    EXPECT_FALSE(Verdict.FoundUnpacedLine);
    EXPECT_EQ(Verdict.Expected, 0x06);
}

TEST_F(LateAnswerJudgeTest, AnswerSoonerThanTheLineAllowsIsLate) {
    Judge.AnswerMissing(At(0)); // a time-out: an answer is owed
    Frame(0x02, 0);
    const auto Verdict = Judge.Judge(0x06, At(1));
    EXPECT_TRUE(Verdict.TooSoon);
    EXPECT_FALSE(Verdict.Unexpected);
    EXPECT_NEAR(Milliseconds(Verdict.Earliest), 273.96, 0.01);
}

TEST_F(LateAnswerJudgeTest, FrameQueuedBehindAnotherIsAnsweredLaterStill) {
    Judge.AnswerMissing(At(0));
    Frame(0x02, 0);
    // Written at once after the first: it reaches the panel when both have crossed the line.
    Frame(0x0E, 1);
    const auto Verdict = Judge.Judge(0x18, At(400));
    EXPECT_TRUE(Verdict.TooSoon);
    EXPECT_NEAR(Milliseconds(Verdict.Earliest), 545.87, 0.01);
}

TEST_F(LateAnswerJudgeTest, WrongAnswerWhileAnswersLagIsLateAndKeepsThemLagging) {
    Judge.AnswerMissing(At(0));
    Frame(0x0E, 500);
    const auto First = Judge.Judge(0x06, At(800));
    EXPECT_FALSE(First.TooSoon);
    EXPECT_TRUE(First.Unexpected);
    EXPECT_EQ(First.LagSince, At(0));
    // Its own answer is owed now: the lag goes on one reply time-out beyond this answer, past
    // the 1100 ms that the missing answer alone gave.
    Frame(0x02, 1200);
    const auto Second = Judge.Judge(0x18, At(1500));
    EXPECT_TRUE(Second.Unexpected);
    EXPECT_EQ(Second.LagSince, At(0));
}

TEST_F(LateAnswerJudgeTest, WrongAnswerWithNothingOwedIsABadAcknowledgeNotALateOne) {
    Frame(0x02, 0);
    EXPECT_FALSE(Judge.Judge(0x18, At(300)).Late());
    // A lag ends one reply time-out after its last sign.
    Judge.AnswerMissing(At(1000));
    Frame(0x02, 2200);
    EXPECT_FALSE(Judge.Judge(0x18, At(2500)).Late());
}

TEST_F(LateAnswerJudgeTest, NakFitsAnyFrame) {
    Judge.AnswerMissing(At(0));
    Frame(0x02, 0);
    EXPECT_FALSE(Judge.Judge(0x15, At(300)).Late());
}

TEST_F(LateAnswerJudgeTest, LineFasterThanItsRateIsFoundOnceAndThenNotJudgedByTime) {
    Frame(0x02, 0);
    const auto First = Judge.Judge(0x06, At(0.2));
    EXPECT_TRUE(First.FoundUnpacedLine);
    EXPECT_FALSE(First.Late());
    Judge.AnswerMissing(At(1000));
    Frame(0x0E, 1000);
    const auto Soon = Judge.Judge(0x18, At(1000.2));
    EXPECT_FALSE(Soon.FoundUnpacedLine);
    EXPECT_FALSE(Soon.Late());
    // The other sign still counts.
    Frame(0x02, 1001);
    EXPECT_TRUE(Judge.Judge(0x18, At(1001.2)).Unexpected);
}

TEST_F(LateAnswerJudgeTest, EarlyAnswerWhileLaggingDoesNotProveAnUnpacedLine) {
    Judge.AnswerMissing(At(0));
    Frame(0x02, 0);
    const auto Verdict = Judge.Judge(0x06, At(1));
    EXPECT_FALSE(Verdict.FoundUnpacedLine);
    EXPECT_TRUE(Verdict.TooSoon);
    // So a later early answer still counts as late.
    Frame(0x0E, 2);
    EXPECT_TRUE(Judge.Judge(0x18, At(3)).TooSoon);
}

TEST_F(LateAnswerJudgeTest, UnknownRateJudgesNothingByTime) {
    Judge.AnswerMissing(At(0));
    Judge.Sent(WriteFrame, 0, At(0));
    Judge.FrameSent(0x02, At(0));
    EXPECT_FALSE(Judge.Judge(0x06, At(0.1)).Late());
}

} // namespace

/*
 * Tests the scripted fault options of the panel simulator and its seeded line noise. Each scripted
 * case boots a panel with its options, then runs steps. Each step sends one of three fixed frames
 * and compares the answer, where empty means silence. The cases show the rule syntax. In --nak
 * 4@2x1, code 4 goes to frame 2 on its first attempt only. Without xN a rule holds for every
 * attempt. --stop-after N stops all answers after frame N.
 */
#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The frames of the fault scripts: two writes and a verify, in this order, with alternating
// start bytes; attempts of one frame repeat its start byte.
const Block DataA = TestBlock(7);
const Block DataB = TestBlock(8);

// Frame 1 gives 0x02, frame 2 gives 0x0E and frame 3 gives 0x02.
std::uint8_t StartOf(int Frame) {
    return Frame % 2 == 1 ? 0x02 : 0x0E;
}

// Frame 3, and any other number, writes DataB at 0x1100.
Bytes PayloadOf(int Frame) {
    switch (Frame) {
    case 1:
        return WritePayload(0x1000, DataA);
    case 2:
        return VerifyPayload(0x1000, DataA);
    default:
        return WritePayload(0x1100, DataB);
    }
}

// Short wait where silence is expected; answers come within milliseconds.
constexpr int SilenceMs = 500;

struct Step {
    int Frame;
    // Besides an empty answer, this is one acknowledgement byte, or 0x15 followed by a code.
    Bytes Answer; // empty: no answer
};

struct FaultCase {
    const char* Name;
    std::vector<std::string> Options;
    std::vector<Step> Steps;
};

void PrintTo(const FaultCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const Bytes Ack1 = {0x06}; // the acknowledgement of frames 1 and 3 (start byte 0x02)
const Bytes Ack2 = {0x18}; // of frame 2 (start byte 0x0E)
const Bytes None = {};

class PanelFaultScript : public ::testing::TestWithParam<FaultCase> {};

// Steps that expect silence wait only SilenceMs; the rest get 1100 ms for their answer.
TEST_P(PanelFaultScript, AnswersFramesAsRequested) {
    BootedPanel Panel(GetParam().Options);
    for (const Step& Step : GetParam().Steps) {
        const Bytes Answer = Panel.Client.Exchange(StartOf(Step.Frame), PayloadOf(Step.Frame),
                                                   Step.Answer.empty() ? SilenceMs : 1100);
        EXPECT_EQ(Answer, Step.Answer) << "frame " << Step.Frame;
    }
}

// In ARefusedWriteIsNotCarriedOut the refused write leaves the block empty, so the verify of frame
// 2 fails with code 2. In TheFirstRuleThatFitsWins the nak rule takes attempt 1 of frame 1, the
// silent rule takes attempt 2, and attempt 3 is acknowledged. WrongAcknowledgementAlways answers
// frame 2 with 0x06 instead of 0x18 on every attempt. StopAfterFrame0 leaves even frame 1
// unanswered.
INSTANTIATE_TEST_SUITE_P(
    PanelFaults, PanelFaultScript,
    ::testing::Values(
        FaultCase{
            "NakOnTheFirstAttemptOnly", {"--nak", "4@2x1"}, {{1, Ack1}, {2, {0x15, 4}}, {2, Ack2}}},
        FaultCase{
            "NakOnEveryAttempt", {"--nak=1@1"}, {{1, {0x15, 1}}, {1, {0x15, 1}}, {1, {0x15, 1}}}},
        FaultCase{
            "ARefusedWriteIsNotCarriedOut", {"--nak", "5@1x1"}, {{1, {0x15, 5}}, {2, {0x15, 2}}}},
        FaultCase{"SilentTwice", {"--silent", "2x2"}, {{1, Ack1}, {2, None}, {2, None}, {2, Ack2}}},
        FaultCase{"SilentAlways", {"--silent", "1"}, {{1, None}, {1, None}, {1, None}}},
        FaultCase{
            "WrongAcknowledgementOnce", {"--wrong-ack", "1x1"}, {{1, Ack2}, {1, Ack1}, {2, Ack2}}},
        FaultCase{
            "WrongAcknowledgementAlways", {"--wrong-ack", "2"}, {{1, Ack1}, {2, Ack1}, {2, Ack1}}},
        FaultCase{"TheFirstRuleThatFitsWins",
                  {"--nak", "3@1x1", "--silent", "1x2"},
                  {{1, {0x15, 3}}, {1, None}, {1, Ack1}}},
        FaultCase{"RulesForSeveralFrames",
                  {"--silent", "1x1", "--nak", "6@3x1"},
                  {{1, None}, {1, Ack1}, {2, Ack2}, {3, {0x15, 6}}, {3, Ack1}}},
        FaultCase{
            "StopAfterFrame2", {"--stop-after", "2"}, {{1, Ack1}, {2, Ack2}, {3, None}, {3, None}}},
        FaultCase{"StopAfterFrame0", {"--stop-after", "0"}, {{1, None}, {1, None}}}),
    [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace

// After its last frame the simulator ignores even a wake-up byte.
TEST(PanelFaults, StopAfterAlsoSilencesARestart) {
    BootedPanel Panel({"--stop-after", "1"});
    EXPECT_EQ(Panel.Client.Exchange(0x02, PayloadOf(1)), Ack1);
    EXPECT_EQ(Panel.Client.Exchange(0x0E, PayloadOf(2), SilenceMs), None);
    Panel.Client.Write({0x00});
    EXPECT_EQ(Panel.Client.ReadByte(SilenceMs), std::nullopt) << "wake-up answered";
}

// Every frame byte is dropped, so no frame is complete and each attempt gets silence.
TEST(PanelFaults, DroppedBytesLeaveFramesUnanswered) {
    // Boot traffic is not exposed to the noise, so the panel still boots.
    BootedPanel Panel({"--drop", "1"});
    EXPECT_EQ(Panel.Client.Exchange(0x02, PayloadOf(1), SilenceMs), None);
    EXPECT_EQ(Panel.Client.Exchange(0x02, PayloadOf(1), SilenceMs), None);
}

// With every byte corrupted an answer may be a refusal or silence, but never 0x06. ReadUntilQuiet
// clears leftover bytes before the next attempt.
TEST(PanelFaults, CorruptedBytesAreNeverAcknowledged) {
    BootedPanel Panel({"--corrupt", "1", "--seed", "3"});
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        const Bytes Answer = Panel.Client.Exchange(0x02, PayloadOf(1), SilenceMs);
        EXPECT_NE(Answer, Ack1);
        Panel.Client.ReadUntilQuiet(200);
    }
}

// Line noise with a seed damages the same bytes every time: a client that retries like the PC
// gets the same answers in the same order.
TEST(PanelFaults, NoiseIsReproducibleWithASeed) {
    // Each run boots a new simulator with the same seed and sends frames 1 to 8 at Frame << 8, so
    // frame 3 goes to 0x300. Each frame gets up to five attempts and moves on at its
    // acknowledgement.
    const auto Run = [] {
        BootedPanel Panel({"--corrupt", "0.002", "--drop", "0.002", "--seed", "42"});
        std::vector<Bytes> Answers;
        for (int Frame = 1; Frame <= 8; ++Frame) {
            const Block Data = TestBlock(Frame);
            const std::uint8_t Start = Frame % 2 == 1 ? 0x02 : 0x0E;
            for (int Attempt = 0; Attempt < 5; ++Attempt) {
                Answers.push_back(Panel.Client.Exchange(
                    Start, WritePayload(static_cast<std::uint32_t>(Frame) << 8, Data)));
                if (Answers.back() == Bytes{static_cast<std::uint8_t>(Start == 0x02 ? 0x06 : 0x18)})
                    break;
            }
        }
        return Answers;
    };
    const std::vector<Bytes> First = Run();
    // More than 8 answers means at least one frame needed a retry.
    EXPECT_GT(First.size(), 8u) << "the noise refused no frame; pick another seed";
    EXPECT_EQ(Run(), First);
}

#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"
#include "tests/support/PanelSimProcess.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const LateMark = ", late: an earlier exchange's answer, not this frame's (";

struct TraceCase {
    const char* Name;
    std::vector<std::string> Panel; // simulator options
    const char* Baud;
    std::vector<std::string> Present; // in the trace
    std::vector<std::string> Absent;
};

void PrintTo(const TraceCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class TraceOfAnswers : public ::testing::TestWithParam<TraceCase> {};

// A one-block application: write, verify and reset frame.
TEST_P(TraceOfAnswers, MarksAnswersThatBelongToAnEarlierExchange) {
    const TraceCase& C = GetParam();
    FlashTool Flash;
    TempFolder Work;
    const std::string App =
        Work.Write("app.hex", HexFile({DataRecord(0x1000, {1, 2, 3, 4}), EndRecord}));
    const std::string TracePath = Work.Path("trace.txt");
    PanelSimProcess Panel(C.Panel);

    const ChildResult Run = Flash.Run(DownloadArguments(
        App, Panel.Device(), {"--baud", C.Baud, "--reset", "--trace", TracePath}));

    // Answers that lag cost retries, not the download.
    ASSERT_EQ(Run.Status, 0) << Run.Out << Run.Err << Panel.Log();
    const std::string Trace = ReadWholeFile(TracePath);
    for (const std::string& Text : C.Present)
        EXPECT_NE(Trace.find(Text), std::string::npos) << Text << "\n" << Trace;
    for (const std::string& Text : C.Absent)
        EXPECT_EQ(Trace.find(Text), std::string::npos) << Text << "\n" << Trace;
}

INSTANTIATE_TEST_SUITE_P(
    Download, TraceOfAnswers,
    ::testing::Values(
        TraceCase{
            "CleanPacedLine",
            {"--baud", "115200", "--erase-ms", "100"},
            "115200",
            {"-- 06: the panel is ready, the erase wait ends\n", "-- ACK 06\n", "-- ACK 18\n"},
            {LateMark, "time-out", "sooner than the line rate"}},
        // Every answer comes at once, far sooner than 115200 bit/s could carry the frame; with
        // nothing owed that tells a pseudo-terminal, not a late answer.
        TraceCase{"UnpacedPseudoTerminal",
                  {"--erase-ms", "100"},
                  "115200",
                  {"-- answered sooner than the line rate allows: no real line"},
                  {LateMark, "time-out"}},
        // Programming takes longer than the PC waits: the write's answer comes after the
        // time-out, is taken for the repeated write's, and from there on each frame reads the
        // answer of the one before.
        TraceCase{"AnswerAfterTheTimeOut",
                  {"--baud", "9600", "--erase-ms", "100", "--block-ms", "1200"},
                  "9600",
                  {"-- no answer to write block 001000 within 1100 ms: time-out",
                   std::string("-- ACK 06") + LateMark,
                   "the frame expects 18, and answers have lagged since "},
                  {"sooner than the line rate"}},
        // The erase outlasts the PC's wait (2000 + 400 ms) and ends midway through the first
        // frame's 1100 ms, so the ready bytes come during it, with margin either side for a busy
        // machine.
        TraceCase{"ReadyBytesAfterTheEraseWait",
                  {"--baud", "115200", "--erase-ms", "3000"},
                  "115200",
                  {"-- the erase wait ended without the ready byte 06: answers may lag behind",
                   std::string("-- unexpected byte 45") + LateMark,
                   "at 115200 bit/s cannot be answered before 22.8"},
                  {"-- 06: the panel is ready"}}),
    [](const auto& test) { return std::string(test.param.Name); });

} // namespace

/*
 * Runs download against a simulated panel process and checks what the user sees and what reaches
 * flash. Each test starts a PanelSimProcess with a short erase time and passes its device to the
 * tool. It then compares stdout, stderr and exit status, the simulator's log and flash file, or
 * the trace file. The Download fixture gives each test its own FlashTool and temporary folder, and
 * uses the blocks command to compare the flashed image with the source.
 */
#include "tests/cli/FlashTool.h"
#include "tests/support/PanelSimProcess.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// A panel that erases quickly: the download's own time-outs stay as they are.
const std::vector<std::string> QuickPanel{"--erase-ms", "100"};

// Each test gets a fresh FlashTool and folder; the folder holds output files such as the trace.
class Download : public testing::Test {
protected:
    // The blocks a file holds, as `blocks` prints them.
    std::string BlocksOf(const std::string& Path) const {
        // Uses the tool's own blocks command, so the comparison follows its parsing and FF-filling
        // rather than the raw file bytes.
        const ChildResult Run = Flash.Run({"blocks", Path});
        EXPECT_EQ(Run.Status, 0) << Path << ": " << Run.Err;
        return Run.Out;
    }

    FlashTool Flash;
    TempFolder Work;
};

TEST_F(Download, CompleteDownloadLeavesTheImageInFlashAndPrintsOneLinePerStage) {
    PanelSimProcess Panel(QuickPanel);

    // With --no-reset the session ends when the tool closes the device.
    const ChildResult Run = Flash.Run(DownloadArguments(SampleApp, Panel.Device(), {"--no-reset"}));

    EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err << Panel.Log();
    EXPECT_EQ(SplitLines(Run.Out), (std::vector<std::string>{
                                       "Downloading on serial COM",
                                       "Reading " + Examples + "/preload.h86",
                                       "Reading " + Examples + "/appload.h86",
                                       "Reading " + SampleApp,
                                       "Transmitting preloader",
                                       "Transmitting application loader",
                                       "Erasing flash memory",
                                       "Transmitting application",
                                       "Verifying application",
                                       "Download complete",
                                   }));
    // Stdout here is a pipe, so progress must come as whole lines with no carriage returns.
    EXPECT_EQ(Run.Out.find('\r'), std::string::npos);
    EXPECT_EQ(Run.Err, "");
    // The simulator must have exited before its flash file is read, so the file holds the finished
    // image.
    ASSERT_TRUE(Panel.WaitExit(5000)) << Panel.Log();
    EXPECT_EQ(BlocksOf(Panel.FlashFile()), BlocksOf(SampleApp));
    // A download reads the settings and never writes them.
    EXPECT_TRUE(Flash.Config().Entries().empty());
}

TEST_F(Download, OnATerminalProgressRedrawsInPlaceWithinTheWidth) {
    PanelSimProcess Panel(QuickPanel);
    ChildOptions Terminal;
    Terminal.StdoutOnTerminal = true;
    Terminal.TerminalColumns = 60;

    const ChildResult Run = Flash.Run(DownloadArguments(SampleApp, Panel.Device()), Terminal);

    EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err << Panel.Log();
    EXPECT_EQ(LastLine(Run.Out), "Download complete");
    const std::vector<std::string> Lines = SplitLines(Run.Out);
    ASSERT_GE(Lines.size(), 3u);
    EXPECT_EQ(Lines.front(), "Downloading on serial COM");
    // Everything in between is one line redrawn after each carriage return: a bar, a percentage
    // and the report, cut so that it never wraps.
    const std::regex Redraw(R"(\[[#-]{30}\] +\d+% .*\x1b\[K)");
    int Redraws = 0;
    // The first and last lines are plain; every line between them is a chain of redraws.
    for (std::size_t I = 1; I + 1 < Lines.size(); ++I) {
        std::size_t Start = Lines[I].find('\r');
        ASSERT_EQ(Start, 0u) << Lines[I];
        while (Start != std::string::npos) {
            const std::size_t End = Lines[I].find('\r', Start + 1);
            // For the last redraw End is npos and the length wraps around, so substr runs to the
            // end of the line.
            const std::string Shown = Lines[I].substr(Start + 1, End - Start - 1);
            EXPECT_TRUE(std::regex_match(Shown, Redraw)) << Shown;
            // The erase sequence is three bytes (escape, '[' and 'K'); what remains must stay
            // below the 60 columns so it never wraps.
            EXPECT_LT(Shown.size() - 3, Terminal.TerminalColumns) << Shown;
            ++Redraws;
            Start = End;
        }
    }
    // One redraw for each block sent and verified at least.
    EXPECT_GT(Redraws, 2 * 63);
    EXPECT_NE(Run.Out.find("]  96% Verifying application"), std::string::npos);
}

TEST_F(Download, QuietPrintsOnlyTheOutcome) {
    PanelSimProcess Panel(QuickPanel);

    const ChildResult Run = Flash.Run(DownloadArguments(SampleApp, Panel.Device(), {"--quiet"}));

    EXPECT_EQ(Run.Status, 0) << Run.Err << Panel.Log();
    EXPECT_EQ(Run.Out, "Download complete\n");
}

struct ResetChoice {
    const char* Option;
    const char* SessionEnd; // how the simulator's log says its session ended
};

class DownloadReset : public testing::TestWithParam<ResetChoice> {};

TEST_P(DownloadReset, DecidesWhetherThePanelEndsTheSessionItself) {
    PanelSimProcess Panel(QuickPanel);

    // DownloadReset derives from TestWithParam, not from the Download fixture, so it builds its
    // own FlashTool.
    const ChildResult Run =
        FlashTool().Run(DownloadArguments(SampleApp, Panel.Device(), {GetParam().Option}));

    EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err << Panel.Log();
    EXPECT_EQ(LastLine(Run.Out), "Download complete");
    ASSERT_TRUE(Panel.WaitExit(5000)) << Panel.Log();
    EXPECT_NE(Panel.Log().find(std::string("session ended (") + GetParam().SessionEnd + "): "),
              std::string::npos)
        << Panel.Log();
}

INSTANTIATE_TEST_SUITE_P(Download, DownloadReset,
                         testing::Values(ResetChoice{"--reset", "after the reset frame"},
                                         ResetChoice{"--no-reset", "the PC closed the device"}),
                         [](const testing::TestParamInfo<ResetChoice>& Case) {
                             // Option[2] is the first letter after "--": 'r' only for --reset, 'n'
                             // for --no-reset.
                             return std::string(Case.param.Option[2] == 'r' ? "Reset" : "NoReset");
                         });

int Count(const std::string& Text, const std::string& Part) {
    int Count = 0;
    // Searching again from At + 1 counts overlapping occurrences too.
    for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
        ++Count;
    return Count;
}

TEST_F(Download, TraceRecordsEveryByteWithTimesAndDecodesTheFrames) {
    PanelSimProcess Panel(QuickPanel);
    const std::string TracePath = Work.Path("trace.txt");

    const ChildResult Run =
        Flash.Run(DownloadArguments(SampleApp, Panel.Device(), {"--reset", "--trace", TracePath}));

    ASSERT_EQ(Run.Status, 0) << Run.Out << Run.Err << Panel.Log();
    const std::string Trace = ReadWholeFile(TracePath);
    const std::vector<std::string> Lines = SplitLines(Trace);
    ASSERT_GT(Lines.size(), 2u);
    EXPECT_EQ(Lines[0].rfind("# pyxalis-flash trace, started ", 0), 0u) << Lines[0];

    // Stamped lines: seconds with milliseconds, then the bytes each way or a progress report;
    // decoded lines follow the bytes they explain.
    const std::regex Stamped(R"( *(\d+\.\d{3})  (TX|RX)  [0-9A-F]{2}( [0-9A-F]{2})*)");
    const std::regex Report(R"( *(\d+\.\d{3})  #    .+)");
    const std::regex Decoded(R"( {16}-- .+)");
    // Time stamps must never go backwards from one line to the next.
    double Last = 0;
    for (std::size_t I = 2; I < Lines.size(); ++I) {
        std::smatch Match;
        if (std::regex_match(Lines[I], Match, Stamped) ||
            std::regex_match(Lines[I], Match, Report)) {
            const double At = std::stod(Match[1]);
            EXPECT_GE(At, Last) << Lines[I];
            Last = At;
        } else {
            EXPECT_TRUE(std::regex_match(Lines[I], Decoded)) << Lines[I];
        }
    }
    // A TX line holding only 00 must appear exactly once.
    EXPECT_EQ(Count(Trace, "  TX  00\n"), 1) << "one wake-up byte";
    EXPECT_EQ(Count(Trace, ": write block "), 63);
    EXPECT_NE(Trace.find("-- frame start 02: write block 010000, checksum "), std::string::npos);
    EXPECT_EQ(Count(Trace, ": verify block "), 63);
    EXPECT_EQ(Count(Trace, ": reset, expects "), 1);
    // One acknowledgement for every frame; the loaders and the erase reply are not frames.
    EXPECT_EQ(Count(Trace, "-- ACK "), 63 + 63 + 1);
    EXPECT_EQ(Count(Trace, "not a frame"), 0);
    EXPECT_EQ(Count(Trace, "unexpected byte"), 0);
    EXPECT_NE(Trace.find("#    Download complete\n"), std::string::npos);
}

TEST_F(Download, TraceNamesARefusalAsTheUserIsToldIt) {
    std::vector<std::string> Options = QuickPanel;
    Options.insert(Options.end(), {"--nak", "4@2"});
    PanelSimProcess Panel(Options);
    const std::string TracePath = Work.Path("trace.txt");

    const ChildResult Run =
        Flash.Run(DownloadArguments(SampleApp, Panel.Device(), {"--trace", TracePath}));

    // Exit status 5 is what the tool returns for this refusal; the trace must show frame 0E for
    // block 010100, the second block after 0x10000, followed by NAK code 4 worded as the user is
    // told it.
    ASSERT_EQ(Run.Status, 5) << Run.Out << Run.Err << Panel.Log();
    const std::string Trace = ReadWholeFile(TracePath);
    EXPECT_NE(Trace.find("-- frame start 0E: write block 010100, checksum "), std::string::npos)
        << Trace;
    EXPECT_NE(Trace.find("-- NAK code 4: Bad flash memory when transmitting application\n"),
              std::string::npos)
        << Trace;
}

} // namespace

#include "tests/cli/FlashTool.h"
#include "tests/support/PanelSimProcess.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// A panel that erases quickly: the download's own time-outs stay as they are.
const std::vector<std::string> QuickPanel{"--erase-ms", "100"};

class Download : public testing::Test {
protected:
    // The blocks a file holds, as `blocks` prints them.
    std::string BlocksOf(const std::string& Path) const {
        const ChildResult run = flash.Run({"blocks", Path});
        EXPECT_EQ(run.Status, 0) << Path << ": " << run.Err;
        return run.Out;
    }

    FlashTool flash;
    TempFolder work;
};

TEST_F(Download, CompleteDownloadLeavesTheImageInFlashAndPrintsOneLinePerStage) {
    PanelSimProcess panel(QuickPanel);

    const ChildResult run = flash.Run(DownloadArguments(SampleApp, panel.Device(), {"--no-reset"}));

    EXPECT_EQ(run.Status, 0) << run.Out << run.Err << panel.Log();
    EXPECT_EQ(SplitLines(run.Out), (std::vector<std::string>{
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
    EXPECT_EQ(run.Out.find('\r'), std::string::npos);
    EXPECT_EQ(run.Err, "");
    ASSERT_TRUE(panel.WaitExit(5000)) << panel.Log();
    EXPECT_EQ(BlocksOf(panel.FlashFile()), BlocksOf(SampleApp));
    // A download reads the settings and never writes them.
    EXPECT_TRUE(flash.Config().Entries().empty());
}

TEST_F(Download, OnATerminalProgressRedrawsInPlaceWithinTheWidth) {
    PanelSimProcess panel(QuickPanel);
    ChildOptions terminal;
    terminal.StdoutOnTerminal = true;
    terminal.TerminalColumns = 60;

    const ChildResult run = flash.Run(DownloadArguments(SampleApp, panel.Device()), terminal);

    EXPECT_EQ(run.Status, 0) << run.Out << run.Err << panel.Log();
    EXPECT_EQ(LastLine(run.Out), "Download complete");
    const std::vector<std::string> lines = SplitLines(run.Out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "Downloading on serial COM");
    // Everything in between is one line redrawn after each carriage return: a bar, a percentage
    // and the report, cut so that it never wraps.
    const std::regex redraw(R"(\[[#-]{30}\] +\d+% .*\x1b\[K)");
    int redraws = 0;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::size_t start = lines[i].find('\r');
        ASSERT_EQ(start, 0u) << lines[i];
        while (start != std::string::npos) {
            const std::size_t end = lines[i].find('\r', start + 1);
            const std::string shown = lines[i].substr(start + 1, end - start - 1);
            EXPECT_TRUE(std::regex_match(shown, redraw)) << shown;
            EXPECT_LT(shown.size() - 3, terminal.TerminalColumns) << shown;
            ++redraws;
            start = end;
        }
    }
    // One redraw for each block sent and verified at least.
    EXPECT_GT(redraws, 2 * 63);
    EXPECT_NE(run.Out.find("]  96% Verifying application"), std::string::npos);
}

TEST_F(Download, QuietPrintsOnlyTheOutcome) {
    PanelSimProcess panel(QuickPanel);

    const ChildResult run = flash.Run(DownloadArguments(SampleApp, panel.Device(), {"--quiet"}));

    EXPECT_EQ(run.Status, 0) << run.Err << panel.Log();
    EXPECT_EQ(run.Out, "Download complete\n");
}

struct ResetChoice {
    const char* Option;
    const char* SessionEnd; // how the simulator's log says its session ended
};

class DownloadReset : public testing::TestWithParam<ResetChoice> {};

TEST_P(DownloadReset, DecidesWhetherThePanelEndsTheSessionItself) {
    PanelSimProcess panel(QuickPanel);

    const ChildResult run =
        FlashTool().Run(DownloadArguments(SampleApp, panel.Device(), {GetParam().Option}));

    EXPECT_EQ(run.Status, 0) << run.Out << run.Err << panel.Log();
    EXPECT_EQ(LastLine(run.Out), "Download complete");
    ASSERT_TRUE(panel.WaitExit(5000)) << panel.Log();
    EXPECT_NE(panel.Log().find(std::string("session ended (") + GetParam().SessionEnd + "): "),
              std::string::npos)
        << panel.Log();
}

INSTANTIATE_TEST_SUITE_P(Download, DownloadReset,
                         testing::Values(ResetChoice{"--reset", "after the reset frame"},
                                         ResetChoice{"--no-reset", "the PC closed the device"}),
                         [](const testing::TestParamInfo<ResetChoice>& Case) {
                             return std::string(Case.param.Option[2] == 'r' ? "Reset" : "NoReset");
                         });

int Count(const std::string& Text, const std::string& Part) {
    int count = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1))
        ++count;
    return count;
}

TEST_F(Download, TraceRecordsEveryByteWithTimesAndDecodesTheFrames) {
    PanelSimProcess panel(QuickPanel);
    const std::string tracePath = work.Path("trace.txt");

    const ChildResult run =
        flash.Run(DownloadArguments(SampleApp, panel.Device(), {"--reset", "--trace", tracePath}));

    ASSERT_EQ(run.Status, 0) << run.Out << run.Err << panel.Log();
    const std::string trace = ReadWholeFile(tracePath);
    const std::vector<std::string> lines = SplitLines(trace);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("# pyxalis-flash trace, started ", 0), 0u) << lines[0];

    // Stamped lines: seconds with milliseconds, then the bytes each way or a progress report;
    // decoded lines follow the bytes they explain.
    const std::regex stamped(R"( *(\d+\.\d{3})  (TX|RX)  [0-9A-F]{2}( [0-9A-F]{2})*)");
    const std::regex report(R"( *(\d+\.\d{3})  #    .+)");
    const std::regex decoded(R"( {16}-- .+)");
    double last = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::smatch match;
        if (std::regex_match(lines[i], match, stamped) ||
            std::regex_match(lines[i], match, report)) {
            const double at = std::stod(match[1]);
            EXPECT_GE(at, last) << lines[i];
            last = at;
        } else {
            EXPECT_TRUE(std::regex_match(lines[i], decoded)) << lines[i];
        }
    }
    EXPECT_EQ(Count(trace, "  TX  00\n"), 1) << "one wake-up byte";
    EXPECT_EQ(Count(trace, ": write block "), 63);
    EXPECT_NE(trace.find("-- frame start 02: write block 010000, checksum "), std::string::npos);
    EXPECT_EQ(Count(trace, ": verify block "), 63);
    EXPECT_EQ(Count(trace, ": reset, expects "), 1);
    // One acknowledgement for every frame; the loaders and the erase reply are not frames.
    EXPECT_EQ(Count(trace, "-- ACK "), 63 + 63 + 1);
    EXPECT_EQ(Count(trace, "not a frame"), 0);
    EXPECT_EQ(Count(trace, "unexpected byte"), 0);
    EXPECT_NE(trace.find("#    Download complete\n"), std::string::npos);
}

TEST_F(Download, TraceNamesARefusalAsTheUserIsToldIt) {
    std::vector<std::string> options = QuickPanel;
    options.insert(options.end(), {"--nak", "4@2"});
    PanelSimProcess panel(options);
    const std::string tracePath = work.Path("trace.txt");

    const ChildResult run =
        flash.Run(DownloadArguments(SampleApp, panel.Device(), {"--trace", tracePath}));

    ASSERT_EQ(run.Status, 5) << run.Out << run.Err << panel.Log();
    const std::string trace = ReadWholeFile(tracePath);
    EXPECT_NE(trace.find("-- frame start 0E: write block 010100, checksum "), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("-- NAK code 4: Bad flash memory when transmitting application\n"),
              std::string::npos)
        << trace;
}

} // namespace
